/*
 * Turns text into byte strings that sort in a locale's collation order under plain byte
 * comparison. Open makes the locale, and the object it returns owns it and frees it when
 * destroyed.
 */
#include <locale.h>

#include <cwchar>
#include <vector>

#include "kit/collation.h"

namespace varno1::kit {
namespace {

class LocaleCollation final : public Collation {
 public:
  explicit LocaleCollation(locale_t locale) : locale_(locale) {}
  ~LocaleCollation() override { freelocale(locale_); }

  // wcsxfrm's weights, each as four bytes high byte first: their byte order is wcscmp's.
  std::string SortKey(std::u32string_view text) const override {
    std::wstring wide(text.begin(), text.end());  // wchar_t holds a scalar on Linux
    std::vector<wchar_t> weights(4 * wide.size() + 16);
    size_t size = wcsxfrm_l(weights.data(), wide.c_str(), weights.size(), locale_);
    // wcsxfrm_l returns the length it needs without the terminator; when that does not fit, the
    // buffer's contents are unspecified, hence the second call with room for size + 1.
    if (size >= weights.size()) {
      weights.resize(size + 1);
      size = wcsxfrm_l(weights.data(), wide.c_str(), weights.size(), locale_);
    }
    std::string key;
    for (size_t i = 0; i < size; ++i) {
      auto weight = static_cast<unsigned long>(weights[i]);
      // A weight of 0x1234 becomes the bytes 00 00 12 34.
      for (int shift = 24; shift >= 0; shift -= 8) key.push_back(static_cast<char>(weight >> shift & 0xFF));
    }
    return key;
  }

 private:
  locale_t locale_;
};

}  // namespace

std::unique_ptr<Collation> Collation::Open(const std::string& name) {
  locale_t locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  // A name the system has no locale for gives null.
  if (locale == static_cast<locale_t>(0)) return nullptr;
  return std::make_unique<LocaleCollation>(locale);
}

}  // namespace varno1::kit
