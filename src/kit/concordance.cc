/*
 * Loads concordance files and cuts them into context lines that the subcommands can address by
 * position. Read takes each file whole into contents_, and Cut walks it from CR LF to CR LF,
 * checks each length with FormProblem and stores views of the record, window and tag. Those views
 * point into contents_, so they are good only as long as its strings are. The first failure stops
 * the reading and leaves no lines.
 */
#include "kit/concordance.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace varno1::kit {
namespace {

constexpr std::string_view kRecordEnd = "\r\n";
constexpr size_t kLongestKey = 255;  // the longest key typed at the tool's prompt

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "': " + std::strerror(errno);
    return false;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  if (in.bad()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  bytes = std::move(whole).str();
  return true;
}

// Why a context line of `size` bytes cannot be one the tool wrote; empty when it can be. The
// window holds the 36 bytes before the key and the key, unless the 80 bytes end inside a
// long typed key.
std::string FormProblem(size_t size, const ConcordanceForm& form) {
  size_t limit = form.WindowLimit();
  // With a 2-byte key the least is 38 bytes, or 42 with tags. A 50-byte key with tags would need
  // 86, but the window stops at 76, so the least is 76 + 4 = 80.
  size_t least = std::min(kLeftContextBytes + form.key_bytes, limit) + (form.tags ? kTagBytes : 0);
  if (size > kContextLineBytes) {
    return std::to_string(size) + " bytes before its CR LF, more than the 80 of a context line";
  }
  if (size < least) {
    return std::to_string(size) + " bytes before its CR LF, fewer than the " + std::to_string(least) +
           " that put the 36 bytes of left context and a " + std::to_string(form.key_bytes) + "-byte key" +
           (form.tags ? " before a 4-byte tag" : "");
  }
  return "";
}

}  // namespace

std::optional<size_t> NumberNamed(std::string_view word, size_t limit) {
  // Nine digits stay below 2^32, so the sum cannot overflow even a 32-bit size_t. Leading zeros
  // count towards the nine.
  if (word.empty() || word.size() > 9) return std::nullopt;
  size_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  if (value > limit) return std::nullopt;
  return value;
}

std::string ReadForm(const KitArguments& arguments, ConcordanceForm& form) {
  if (auto key_bytes = arguments.Value("--key-bytes")) {
    auto number = NumberNamed(*key_bytes, kLongestKey);
    if (!number) return "--key-bytes takes a number of bytes from 0 to 255, not '" + *key_bytes + "'";
    form.key_bytes = *number;
  }
  if (std::string problem = ReadEncoding(arguments, form.encoding); !problem.empty()) return problem;
  form.tags = arguments.Has("--tags");
  return "";
}

std::string_view ContextLine::Right(size_t k) const {
  // With a 2-byte key, k = 1 starts at byte 38 and k = 2 at 40; in a window of 41 bytes the second
  // is a lone byte. k must be at least 1.
  size_t at = kLeftContextBytes + key_bytes + 2 * (k - 1);
  if (at >= window.size()) return {};
  return window.substr(at, 2);
}

std::string_view ContextLine::Left(size_t k) const {
  // Past 18 the subtraction below would wrap round, as size_t has no negative values. k = 1 starts
  // at byte 34 and k = 18 at byte 0.
  if (k > kLeftCharacters) return {};
  return window.substr(kLeftContextBytes - 2 * k, 2);
}

Concordance Concordance::Read(std::span<const std::string> paths, const ConcordanceForm& form) {
  Concordance concordance;
  for (const std::string& path : paths) {
    std::string& bytes = concordance.contents_.emplace_back();
    if (!ReadWhole(path, bytes, concordance.error_)) break;
    concordance.error_ = concordance.Cut(path, bytes, form);
    if (!concordance.ok()) break;
  }
  // Lines cut before the failure are dropped, so a caller never sees part of a concordance.
  if (!concordance.ok()) concordance.lines_.clear();
  return concordance;
}

std::string Concordance::Cut(std::string_view path, std::string_view bytes, const ConcordanceForm& form) {
  size_t number = 0;
  // An empty file never enters the loop: it adds no lines and is no error. Line numbers start at 1
  // in each file.
  for (size_t at = 0; at < bytes.size();) {
    ++number;
    size_t end = bytes.find(kRecordEnd, at);
    std::string where = std::string(path) + ": line " + std::to_string(number) + " is not a context line of varno1: ";
    if (end == std::string_view::npos) return where + "the file ends without its CR LF";
    // This check must come before the cutting below. It ensures that the content holds its tag, so
    // the subtraction cannot wrap, and that the window has at least 36 bytes, which LeftContext
    // and Key rely on, since substr throws when it starts past the end.
    std::string problem = FormProblem(end - at, form);
    if (!problem.empty()) return where + problem;
    ContextLine line;
    line.record = bytes.substr(at, end + kRecordEnd.size() - at);
    std::string_view content = bytes.substr(at, end - at);
    size_t tag_bytes = form.tags ? kTagBytes : 0;
    line.window = content.substr(0, content.size() - tag_bytes);
    line.tag = content.substr(content.size() - tag_bytes);
    line.key_bytes = form.key_bytes;
    lines_.push_back(line);
    at = end + kRecordEnd.size();
  }
  return "";
}

}  // namespace varno1::kit
