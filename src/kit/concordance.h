// A concordance as the kit reads it: the context lines of one or more output files of the
// tool, each record kept whole. A record ends at CR LF, and its bytes before the CR LF are the
// context line (content that holds CR LF is cut there, as any reader of the file cuts it). The
// key starts at byte 37 and has `key_bytes` bytes; with `tags` every line ends with its
// 4-byte tag. The characters around the key are counted outward in pairs of bytes by
// position, as the tool's alignment has them.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/character_table.h"
#include "kit/kit_arguments.h"

namespace varno1::kit {

inline constexpr size_t kLeftContextBytes = 36;
inline constexpr size_t kContextLineBytes = 80;
inline constexpr size_t kTagBytes = 4;
// The pairs before the key: 36 bytes of left context.
inline constexpr size_t kLeftCharacters = kLeftContextBytes / 2;

struct ConcordanceForm {
  size_t key_bytes = 2;
  bool tags = false;
  host::DoubleByteEncoding encoding = host::DoubleByteEncoding::kGbk;

  size_t WindowLimit() const { return kContextLineBytes - (tags ? kTagBytes : 0); }
};

// Reads --key-bytes, --encoding and --tags (options every subcommand that reads a concordance
// takes) into `form`; the sentence for standard error when
// a value is not one the kit takes, else empty.
std::string ReadForm(const KitArguments& arguments, ConcordanceForm& form);

// A whole number of decimal digits not above `limit`; nothing for any other word.
std::optional<size_t> NumberNamed(std::string_view word, size_t limit);

struct ContextLine {
  std::string_view record;  // the context line and its CR LF
  std::string_view window;  // the context line without its tag
  std::string_view tag;     // empty without --tags
  size_t key_bytes = 2;

  std::string_view LeftContext() const { return window.substr(0, kLeftContextBytes); }
  // The key, or as much of it as the window holds.
  std::string_view Key() const { return window.substr(kLeftContextBytes, key_bytes); }
  std::string_view RightContext() const {
    return window.size() > kLeftContextBytes + key_bytes ? window.substr(kLeftContextBytes + key_bytes)
                                                         : std::string_view();
  }
  // The k-th character (from 1) right of the key: the pair k-1 pairs after the key, a lone
  // byte where the window ends inside it, empty past the window's end.
  std::string_view Right(size_t k) const;
  // The k-th character (from 1) left of the key: the pair that ends 2(k-1) bytes before it;
  // empty past the window's start.
  std::string_view Left(size_t k) const;
};

class Concordance {
 public:
  // Reads every file whole, in order. The error is a sentence for standard error naming the
  // file and, for a file not of the tool's form, its first line that is not a context line.
  static Concordance Read(std::span<const std::string> paths, const ConcordanceForm& form);

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::vector<ContextLine>& lines() const { return lines_; }

 private:
  std::string Cut(std::string_view path, std::string_view bytes, const ConcordanceForm& form);

  std::deque<std::string> contents_;  // deque: the lines' views stay where their bytes are
  std::vector<ContextLine> lines_;
  std::string error_;
};

}  // namespace varno1::kit
