// File names and what they stand for, one table for the unit test of the name interpreter
// (with the working directory fixed at /work/Dir, so that full paths can be written out) and
// for the end-to-end test of the built tool, which runs the rows marked for it: a refused name
// as the input and as the output file, an accepted one as an empty input file that must be
// found (and so deleted) where its full path says.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace varno1::testing {

// Where a row runs: the unit test, both, or end to end only (a device word, which the
// interpreter hands on and opening its device refuses).
enum class RunsIn { kUnit, kBoth, kEndToEnd };

struct NameCase {
  const char* what;
  std::string name;
  bool deleting;          // interpreted for deleting (which takes wildcards), else for opening
  std::string full_path;  // empty: refused
  int error;              // when refused: 64 "Bad file name" or 68 "Device unavailable"
  RunsIn runs_in;
};

inline const std::vector<NameCase>& NameCases() {
  constexpr bool kOpen = false;
  constexpr bool kDelete = true;
  constexpr RunsIn kUnit = RunsIn::kUnit;
  constexpr RunsIn kBoth = RunsIn::kBoth;
  const std::string kDir = "C:\\WORK\\DIR\\";
  static const std::vector<NameCase> cases = {
      {"Relative", "in.txt", kOpen, kDir + "IN.TXT", 0, kUnit},
      {"Absolute", "/tmp/x", kOpen, "C:\\TMP\\X", 0, kUnit},
      {"BackslashesAndSlashes", "\\a/b\\\\c", kOpen, "C:\\A\\B\\C", 0, kUnit},
      {"DriveC", "c:x", kOpen, kDir + "X", 0, kUnit},
      {"DriveCOfTheInput", "c:in.txt", kOpen, kDir + "IN.TXT", 0, kBoth},
      {"DriveCAndDotParts", "C:sub\\..\\.\\in.txt", kOpen, kDir + "IN.TXT", 0, kBoth},
      {"DotPartsThroughADirectory", "./sub/../in.txt", kOpen, kDir + "IN.TXT", 0, kBoth},
      {"DriveCRoot", "C:\\", kOpen, "C:\\", 0, kUnit},
      {"DotsResolved", "./a/../../b/.", kOpen, "C:\\WORK\\B", 0, kUnit},
      {"UpToTheRoot", "../../x", kOpen, "C:\\X", 0, kUnit},
      {"LongNamesKept", "longname1.txt", kOpen, kDir + "LONGNAME1.TXT", 0, kBoth},
      {"LongExtensionKept", "abc.text", kOpen, kDir + "ABC.TEXT", 0, kBoth},
      {"LongNameWithoutExtension", "longname1", kOpen, kDir + "LONGNAME1", 0, kBoth},
      {"SpaceIsOrdinary", "a b", kOpen, kDir + "A B", 0, kUnit},
      {"HighBytesCopied", "\xC4\xE3.txt", kOpen, kDir + "\xC4\xE3.TXT", 0, kUnit},
      {"DeleteTakesWildcards", "*.t?t", kDelete, kDir + "*.T?T", 0, kUnit},
      {"WildcardInADirectoryIsAByte", "a*/x", kOpen, kDir + "A*\\X", 0, kUnit},
      {"DeviceWordIsAFileForDeleting", "kybd:", kDelete, "", 64, kUnit},
      {"WildcardToOpen", "*.txt", kOpen, "", 64, kUnit},
      {"Comma", "a,b", kOpen, "", 64, kUnit},
      {"DotDotAtTheRoot", "/../x", kOpen, "", 64, kUnit},
      {"DotDotBeyondTheRoot", "../../../x", kOpen, "", 64, kUnit},
      {"SecondDot", "a.b.c", kDelete, "", 64, kUnit},
      {"LeadingDotDirectory", ".git/x", kOpen, "", 64, kUnit},
      {"OtherDrive", "d:\\x", kOpen, "", 68, kUnit},
      {"FullPathOf129", "/" + std::string(126, 'a'), kOpen, "C:\\" + std::string(126, 'A'), 0, kUnit},
      {"FullPathOf130", "/" + std::string(127, 'a'), kOpen, "", 64, kUnit},
      {"LimitIsOnTheResolvedPath", "/" + std::string(130, 'a') + "/../b", kOpen, "C:\\B", 0, kUnit},
      // A relative name counts without the parts of the current directory it still begins with.
      {"RelativeOf129", std::string(126, 'a'), kOpen, kDir + std::string(126, 'A'), 0, kUnit},
      {"RelativeOf130", std::string(127, 'a'), kOpen, "", 64, kUnit},
      {"DriveRelativeOf130", "c:" + std::string(127, 'a'), kOpen, "", 64, kUnit},
      {"UpOneOf129", "../" + std::string(126, 'a'), kOpen, "C:\\WORK\\" + std::string(126, 'A'), 0, kUnit},
      {"UpOneOf130", "../" + std::string(127, 'a'), kOpen, "", 64, kUnit},
      {"BackIntoTheDirectoryInOtherLetters", "../dir/" + std::string(126, 'a'), kOpen,
       kDir + std::string(126, 'A'), 0, kUnit},
      // Refused as the command line's input or output name, before any file is touched.
      {"DoubleQuote", "a\"b", kOpen, "", 64, kBoth},
      {"Plus", "a+b", kOpen, "", 64, kBoth},
      {"ColonNotAfterTheDrive", "ab:c", kOpen, "", 64, kBoth},
      {"Semicolon", "a;b", kOpen, "", 64, kBoth},
      {"Less", "a<b", kOpen, "", 64, kBoth},
      {"Equals", "a=b", kOpen, "", 64, kBoth},
      {"Greater", "a>b", kOpen, "", 64, kBoth},
      {"OpenBracket", "a[b", kOpen, "", 64, kBoth},
      {"CloseBracket", "a]b", kOpen, "", 64, kBoth},
      {"Bar", "a|b", kOpen, "", 64, kBoth},
      {"ControlByte", "a\x01" "b", kOpen, "", 64, kBoth},
      {"Tab", "a\tb", kOpen, "", 64, kBoth},
      {"ControlByteInADirectory", "a\x1F" "b/in.txt", kOpen, "", 64, kBoth},
      {"Star", "in*.txt", kOpen, "", 64, kBoth},
      {"Question", "in.tx?", kOpen, "", 64, kBoth},
      {"TwoDots", "a.b.c", kOpen, "", 64, kBoth},
      {"ThreeDots", "...", kOpen, "", 64, kBoth},
      {"LeadingDot", ".hidden", kOpen, "", 64, kBoth},
      {"NoDeviceWord", "LPT4:", kOpen, "", 64, kBoth},
      {"OtherDriveOfTheInput", "d:in.txt", kOpen, "", 68, kBoth},
      {"OtherDriveWithDirectory", "a:sub\\in.txt", kOpen, "", 68, kBoth},
      {"Pipe", "pipe:", kOpen, "", 68, RunsIn::kEndToEnd},
  };
  return cases;
}

inline void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

inline std::vector<NameCase> UnitNameCases() {
  std::vector<NameCase> rows;
  for (const NameCase& c : NameCases()) {
    if (c.runs_in != RunsIn::kEndToEnd) rows.push_back(c);
  }
  return rows;
}

// The rows that run end to end, refused or accepted.
inline std::vector<NameCase> EndToEndNameCases(bool refused) {
  std::vector<NameCase> rows;
  for (const NameCase& c : NameCases()) {
    if (c.runs_in != RunsIn::kUnit && c.full_path.empty() == refused) rows.push_back(c);
  }
  return rows;
}

}  // namespace varno1::testing
