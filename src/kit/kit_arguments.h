// A subcommand's command line: its options and its operands, read by one rule for every
// subcommand. An option is `--name`, `--name VALUE`, `--name=VALUE` or `-x VALUE`; `--` ends
// the options, and a lone `-` is an operand. `--help` is known to every subcommand.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/character_table.h"

namespace varno1::kit {

class KitArguments {
 public:
  // `valued`: the options that take a value; `flags`: those that take none. An unknown option,
  // a flag given a value or a valued option without one makes the reading fail: `error()` then
  // says why, in a sentence for standard error.
  KitArguments(std::span<const std::string> words, std::initializer_list<std::string_view> valued,
               std::initializer_list<std::string_view> flags);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  bool Has(std::string_view option) const { return options_.contains(std::string(option)); }
  // The value of the option's last occurrence.
  std::optional<std::string> Value(std::string_view option) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  std::map<std::string, std::string> options_;
  std::vector<std::string> operands_;
  std::string error_;
};

// `--encoding`'s value, in any case: "gbk" or "big5"; nothing for any other.
std::optional<host::DoubleByteEncoding> EncodingNamed(std::string_view name);

// Sets `encoding` to the one `--encoding` names, when it is given; returns the sentence for
// standard error when it names none the kit knows, else an empty string.
std::string ReadEncoding(const KitArguments& arguments, host::DoubleByteEncoding& encoding);

}  // namespace varno1::kit
