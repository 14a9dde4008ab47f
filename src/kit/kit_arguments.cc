/*
 * Sorts a subcommand's words into options and operands in one pass, and turns the encoding option
 * into its enum value. Reading stops at the first error while what was stored before it stays, so
 * a caller has to look at ok() before using either. Errors travel as sentences, with an empty
 * string for success.
 */
#include "kit/kit_arguments.h"

#include <algorithm>
#include <cctype>

namespace varno1::kit {
namespace {

bool Listed(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // std::tolower is undefined for a negative char other than EOF, so each byte goes through
  // unsigned char first.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

}  // namespace

KitArguments::KitArguments(std::span<const std::string> words, std::initializer_list<std::string_view> valued,
                           std::initializer_list<std::string_view> flags) {
  bool options_ended = false;
  for (size_t i = 0; i < words.size() && ok(); ++i) {
    const std::string& word = words[i];
    if (options_ended || word.size() < 2 || word[0] != '-') {
      operands_.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    size_t equals = word.find('=');
    // Only the first `=` splits: `--name=a=b` has the value `a=b`. Without one, npos makes substr
    // take the whole word.
    std::string name = word.substr(0, equals);
    bool takes_value = Listed(valued, name);
    if (!takes_value && !Listed(flags, name) && name != "--help") {
      error_ = "unknown option '" + name + "'";
    } else if (!takes_value && equals != std::string::npos) {
      error_ = "option '" + name + "' takes no value";
    } else if (!takes_value) {
      options_[name] = "";
    } else if (equals != std::string::npos) {
      options_[name] = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      // The next word is the value even when it starts with `-`; the increment keeps the loop from
      // reading it again.
      options_[name] = words[++i];
    } else {
      error_ = "option '" + name + "' needs a value";
    }
  }
}

std::optional<std::string> KitArguments::Value(std::string_view option) const {
  auto found = options_.find(std::string(option));
  if (found == options_.end()) return std::nullopt;
  return found->second;
}

std::optional<host::DoubleByteEncoding> EncodingNamed(std::string_view name) {
  std::string lowered = Lowered(name);
  if (lowered == "gbk") return host::DoubleByteEncoding::kGbk;
  if (lowered == "big5") return host::DoubleByteEncoding::kBig5;
  return std::nullopt;
}

std::string ReadEncoding(const KitArguments& arguments, host::DoubleByteEncoding& encoding) {
  std::optional<std::string> name = arguments.Value("--encoding");
  if (!name) return "";
  std::optional<host::DoubleByteEncoding> named = EncodingNamed(*name);
  if (!named) return "--encoding takes gbk or big5, not '" + *name + "'";
  // Written only on success, so the caller's default survives a missing or unknown name.
  encoding = *named;
  return "";
}

}  // namespace varno1::kit
