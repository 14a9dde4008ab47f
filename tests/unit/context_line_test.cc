// The context line's one codec: lines put and measured alike, and each byte of a run of lines
// told to the part it belongs to (the line end to the tag when there is one).
#include "scan/context_line.h"

#include <gtest/gtest.h>

#include <string>

namespace varno1 {
namespace {

TEST(ContextLineTest, PutsMeasuresAndTellsEachBytesPart) {
  const std::string window(kTaggedWindowLength, 'w');
  char lines[3 * kLongestContextLine];
  char* end = PutContextLine(lines, "abc", "");
  end = PutContextLine(end, window, "TAG1");
  const uint8_t notes[] = {ContextLineNote(3, false), ContextLineNote(window.size(), true)};
  ASSERT_EQ(static_cast<size_t>(end - lines), ContextLineLength(notes[0]) + ContextLineLength(notes[1]));
  EXPECT_EQ(std::string(lines, end), "abc\r\n" + window + "TAG1\r\n");

  ContextLineCursor cursor(notes);
  struct Case {
    size_t offset;
    LinePart part;
    size_t line_start;
  };
  const size_t second = 5;
  for (const Case& c : {Case{0, LinePart::kWindow, 0}, Case{2, LinePart::kWindow, 0},
                        Case{3, LinePart::kWindow, 0},  // the line end of a line without a tag
                        Case{4, LinePart::kWindow, 0}, Case{second, LinePart::kWindow, second},
                        Case{second + kTaggedWindowLength - 1, LinePart::kWindow, second},
                        Case{second + kTaggedWindowLength, LinePart::kTag, second},
                        Case{second + kTaggedWindowLength + kTagLength + 1, LinePart::kTag, second}}) {
    EXPECT_EQ(cursor.PartAt(c.offset), c.part) << c.offset;
    EXPECT_EQ(cursor.LineStart(c.offset), c.line_start) << c.offset;
  }

  ReplaceTag(lines + second, notes[1], "NEW2");
  EXPECT_EQ(std::string(lines + second + kTaggedWindowLength, 6), "NEW2\r\n");
}

}  // namespace
}  // namespace varno1
