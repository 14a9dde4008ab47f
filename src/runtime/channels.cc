// Placeholder bodies until the channels are built; they keep the tool's sequence linking.
#include "runtime/channels.h"

namespace varno1 {

struct Channels::Record {};

Channels::Channels(host::Host& host, RunEnd& end, TextStorage& storage)
    : host_(host), end_(end), storage_(storage) {
  (void)host_;
  (void)storage_;
  (void)first_;
}
Channels::~Channels() = default;
void Channels::OpenForReading(std::string_view, int) {}
void Channels::OpenForAppending(std::string_view, int) {}
uint32_t Channels::FileLength(int) { return 1; }
bool Channels::AtEndOfFile(int) { return true; }
ByteString Channels::ReadLine(int) { end_.RaiseError(62); }
void Channels::WriteText(int, std::string_view) {}
void Channels::WriteTextLine(int, std::string_view) {}
void Channels::CloseChannel(int) {}
void Channels::CloseAll() {}
void Channels::DeleteFiles(std::string_view) {}
std::string_view Channels::ReadBlock(int) { return {}; }

}  // namespace varno1
