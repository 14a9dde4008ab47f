// The whole of a text surveyed: its runs of lines on threads of their own, each reading the
// file at its own place, and the tool's scan counting each run's context lines in the same
// reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "host/character_table.h"
#include "kit/text_file.h"
#include "kit/text_survey.h"

namespace varno1::kit {

struct TextCheck {
  SurveyFindings survey;
  std::optional<uint64_t> end_mark;  // the offset of the 0x1A that ends a disk file's text
  std::optional<size_t> written;     // with a key: the lines the tool's scan writes
  bool read_failed = false;
};

TextCheck CheckText(const std::string& path, const TextFileInfo& info,
                    host::DoubleByteEncoding encoding, const std::string& key);

}  // namespace varno1::kit
