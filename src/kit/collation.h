// A system locale's collation of characters, for sorting a concordance in a language's order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace varno1::kit {

class Collation {
 public:
  // The collation of the system locale `name` (on Linux a locale such as zh_CN.gbk, as
  // `locale -a` lists them; on Windows a locale name such as zh-CN); nothing when the system
  // has no such locale.
  static std::unique_ptr<Collation> Open(const std::string& name);
  virtual ~Collation() = default;

  // A key whose byte order is the locale's order of the texts.
  virtual std::string SortKey(std::u32string_view text) const = 0;
};

}  // namespace varno1::kit
