/*
 * Runs the tool on the system's host, which must outlive the runtime.
 */
#include "host/system_host.h"
#include "tool/varno1.h"

int main(int argc, char** argv) {
  std::unique_ptr<varno1::host::Host> host = varno1::host::MakeSystemHost(argc, argv);
  varno1::Runtime runtime(*host);
  varno1::RunVarno1(runtime);
}
