/*
 * Builds the host before the runtime that takes it, then runs.
 */
#include "host/posix_host.h"
#include "main/varno1.h"

int main(int argc, char** argv) {
  varno1::host::PosixHost host(argc, argv);
  varno1::Runtime runtime(host);
  varno1::RunVarno1(runtime);
}
