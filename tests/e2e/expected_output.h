// What the tool shows on standard output: the banner, the progress line, and a numbered error
// report at one of the main module's steps.
#pragma once

#include <string>

namespace varno1::testing {

inline std::string Banner(const std::string& tail) { return "\r\nVARNO1IN " + tail + "\r\n\r\n"; }

inline std::string Report(const std::string& message, const std::string& offset) {
  return "\r\n" + message + " in module VARNO1IN at address 1A3F:" + offset + "\r\n";
}

inline const std::string kProgress = "Processing... patience\r\n";

// The offsets of the steps that open, measure and delete files.
inline const std::string kOpenInput = "008C";
inline const std::string kMeasureInput = "00A1";
inline const std::string kDeleteEmptyInput = "00CE";
inline const std::string kOpenOutput = "0103";

// What the command line shows of a name: the tail is read in capitals.
inline std::string Capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace varno1::testing
