/*
 * Provides collation from the Windows locale functions. Open checks the locale name and gives null
 * for one the system does not accept; otherwise the object turns each text into UTF-16 and then
 * into a byte key.
 */
#include <windows.h>

#include <vector>

#include "kit/collation.h"

namespace varno1::kit {
namespace {

std::wstring Utf16(std::u32string_view text) {
  std::wstring wide;
  for (char32_t c : text) {
    if (c < 0x10000) {
      wide.push_back(static_cast<wchar_t>(c));
    } else {
      // U+20000 leaves 0x10000 after the subtraction, which gives the surrogate pair D840 DC00.
      wide.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
      wide.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return wide;
}

class LocaleCollation final : public Collation {
 public:
  explicit LocaleCollation(std::wstring name) : name_(std::move(name)) {}

  // The system's sort key: bytes whose order is CompareStringEx's.
  std::string SortKey(std::u32string_view text) const override {
    std::wstring wide = Utf16(text);
    // LCMapStringEx fails on a source length of 0, so empty text gets its empty key here.
    if (wide.empty()) return {};
    // Without a buffer the call returns the size needed, in bytes for a sort key, not in wide
    // characters. A failure returns 0 and ends in an empty key.
    int size = LCMapStringEx(name_.c_str(), LCMAP_SORTKEY, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                             nullptr, nullptr, 0);
    std::vector<BYTE> key(static_cast<size_t>(size > 0 ? size : 0));
    if (size > 0) {
      LCMapStringEx(name_.c_str(), LCMAP_SORTKEY, wide.data(), static_cast<int>(wide.size()),
                    reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    }
    return std::string(key.begin(), key.end());
  }

 private:
  std::wstring name_;
};

}  // namespace

std::unique_ptr<Collation> Collation::Open(const std::string& name) {
  std::wstring wide(name.begin(), name.end());  // locale names are ASCII
  if (!IsValidLocaleName(wide.c_str())) return nullptr;
  return std::make_unique<LocaleCollation>(std::move(wide));
}

}  // namespace varno1::kit
