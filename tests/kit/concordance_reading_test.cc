// What every subcommand that reads a concordance makes of a file that is not one, and of the
// files it cannot read: a message that names the file and its first line not of the tool's
// form, status 2, nothing on standard output.
#include <gtest/gtest.h>

#include "kit/concordance_files.h"
#include "kit/run_kit.h"

namespace varno1::testing {
namespace {

// Two bytes, the key length the subcommands assume when --key-bytes is not given.
constexpr std::string_view kKey = "\xD7\xD3";

struct BadFile {
  const char* name;
  std::string bytes;
  std::vector<std::string> options;
  // Compared as a prefix, so an entry may stop short of the full text, as KeyCutShort does after
  // "fewer than the 38".
  std::string message;
};

std::vector<BadFile> BadFiles() {
  // 36 bytes of left context, 2 of key and 2 of right context make 40 before the CR LF, within the
  // limits of 38 and 80. Put ahead of a bad line, it shows that good lines are counted in the line
  // number.
  std::string good = ContextRecord("", kKey, "ab");
  // 81 is one over the limit of 80, and 37 one under 36 + 2 = 38. With --tags the least length is
  // 36 + 2 + 4 = 42, which 38 bytes miss; with a 6-byte key it is 36 + 6 = 42, which the good
  // line's 40 miss. In the last entry the first piece is a good line of 40 bytes, and what is left
  // is "cd" and 20 spaces, 22 bytes.
  return {
      {"TooLong", good + good + std::string(81, 'x') + "\r\n", {},
       "bad.out: line 3 is not a context line of varno1: 81 bytes before its CR LF, more than the 80 of a context line"},
      {"ShorterThanTheKeysPosition", good + std::string(20, ' ') + "\r\n", {},
       "bad.out: line 2 is not a context line of varno1: 20 bytes before its CR LF, fewer than the 38 that put "
       "the 36 bytes of left context and a 2-byte key"},
      {"KeyCutShort", std::string(37, ' ') + "\r\n", {},
       "bad.out: line 1 is not a context line of varno1: 37 bytes before its CR LF, fewer than the 38"},
      {"NoTagRoom", std::string(38, ' ') + "\r\n", {"--tags"},
       "bad.out: line 1 is not a context line of varno1: 38 bytes before its CR LF, fewer than the 42 that put "
       "the 36 bytes of left context and a 2-byte key before a 4-byte tag"},
      {"LongerKey", good, {"--key-bytes", "6"},
       "bad.out: line 1 is not a context line of varno1: 40 bytes before its CR LF, fewer than the 42 that put the 36 bytes of left context and a 6-byte key"},
      {"NoCrLfAtTheEnd", good + std::string(40, ' '), {},
       "bad.out: line 2 is not a context line of varno1: the file ends without its CR LF"},
      {"LfLineEnds", "x\n", {}, "bad.out: line 1 is not a context line of varno1: the file ends without its CR LF"},
      // A CR LF inside a record's content cuts it, as in any reader: the rest is a line too short.
      {"CrLfInTheContent", std::string(36, ' ') + std::string(kKey) + "ab\r\ncd" + std::string(20, ' ') + "\r\n", {},
       "bad.out: line 2 is not a context line of varno1: 22 bytes"},
  };
}

// Each file must draw the same message from sort, view and count, with just the subcommand's name
// in front differing.
TEST(ConcordanceReading, FileNotOfTheToolsFormNamesItsFirstBadLine) {
  for (const BadFile& bad : BadFiles()) {
    TemporaryDirectory directory;
    directory.Write("bad.out", bad.bytes);
    for (std::string subcommand : {"sort", "view", "count"}) {
      std::vector<std::string> arguments = {subcommand};
      arguments.insert(arguments.end(), bad.options.begin(), bad.options.end());
      arguments.push_back("bad.out");
      KitResult result = RunKitBinary(arguments, "", directory.path());
      EXPECT_EQ(result.exit_code, 2) << bad.name << " " << subcommand;
      // TooLong has two good lines before its bad one, so this also checks that no output goes out
      // before the bad line is found.
      EXPECT_EQ(result.out, "") << bad.name << " " << subcommand;
      EXPECT_EQ(result.err.rfind("varno1-kit " + subcommand + ": " + bad.message, 0), 0u)
          << bad.name << " " << subcommand << ": " << result.err;
    }
  }
}

TEST(ConcordanceReading, MissingFileAndRefusedFormValues) {
  TemporaryDirectory directory;
  // A valid file, so that each refusal comes from the words of the case alone.
  directory.Write("ok.out", ContextRecord("", kKey, ""));
  struct Case {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"ok.out", "missing.out"}, "cannot read 'missing.out'"},
      {{"--key-bytes", "256", "ok.out"}, "--key-bytes takes a number of bytes from 0 to 255, not '256'"},
      {{"--encoding", "utf8", "ok.out"}, "--encoding takes gbk or big5, not 'utf8'"},
      {{"--frobnicate", "ok.out"}, "unknown option '--frobnicate'"},
  };
  // In the first case the readable ok.out comes before the missing file, and still nothing may
  // reach standard output. 256 is one past the largest key length taken.
  for (const Case& c : cases) {
    for (std::string subcommand : {"sort", "view", "count"}) {
      std::vector<std::string> arguments = {subcommand};
      arguments.insert(arguments.end(), c.words.begin(), c.words.end());
      KitResult result = RunKitBinary(arguments, "", directory.path());
      EXPECT_EQ(result.exit_code, 2) << c.message;
      EXPECT_EQ(result.out, "") << c.message;
      EXPECT_EQ(result.err.rfind("varno1-kit " + subcommand + ": " + c.message, 0), 0u) << result.err;
    }
  }
}

// The edges of what the tool writes are read, not refused: a window that ends at the key, a
// lone byte at the window's end, the empty file.
TEST(ConcordanceReading, ShortestWindowsAndTheEmptyFileAreConcordances) {
  TemporaryDirectory directory;
  // The first line has the least length allowed, 36 + 2 = 38 bytes. The second has a lone byte on
  // either side of the key: B5 just before it and C4 just after.
  directory.Write("edge.out", ContextRecord("", kKey, "") + ContextRecord("\xB5", kKey, "\xC4"));
  directory.Write("empty.out", "");
  for (std::string subcommand : {"sort", "view", "count"}) {
    KitResult result = RunKitBinary({subcommand, "edge.out", "empty.out"}, "", directory.path());
    EXPECT_EQ(result.exit_code, 0) << subcommand << ": " << result.err;
    EXPECT_EQ(result.err, "");
  }
  // With no lines at all, sort succeeds and writes nothing, not even a line end.
  KitResult sorted = RunKitBinary({"sort", "empty.out"}, "", directory.path());
  EXPECT_EQ(sorted.exit_code, 0);
  EXPECT_EQ(sorted.out, "");
}

TEST(ConcordanceReading, EverySubcommandHasItsHelp) {
  for (std::string subcommand : {"sort", "view", "count"}) {
    KitResult result = RunKitBinary({subcommand, "--help"});
    EXPECT_EQ(result.exit_code, 0);
    // The bracket after the name tells the subcommand's own usage from the kit's general one,
    // which has SUBCOMMAND in that place.
    EXPECT_EQ(result.out.rfind("Usage: varno1-kit " + subcommand + " [", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
}  // namespace varno1::testing
