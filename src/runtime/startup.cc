#include "runtime/startup.h"

#include <string>

namespace varno1 {
namespace {

// The floating-point support announces that it stays unused when "NO87" holds a text.
void AnnounceNo87(host::ProcessHost& host, RunEnd& end) {
  std::optional<std::string> value = host.GetEnvironment("NO87");
  if (!value) return;
  size_t start = value->find_first_not_of(' ');
  if (start == std::string::npos) return;
  end.WriteDirect(std::string_view(*value).substr(start));
  end.WriteDirect("\r\n");
}

}  // namespace

void StartUp(host::ProcessHost& host, Console& console, RunEnd& end) {
  AnnounceNo87(host, end);
  host.InstallSignalHandlers();
  console.Start();
}

}  // namespace varno1
