// The text-file channels on real files in a scratch directory: the line rules, the 0x1A rules,
// appending, the length, the buffer's writer, and what stays in a file when the system refuses.
#include "runtime/channel_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <optional>

#include "runtime/channel_writer.h"
#include "runtime/runtime.h"
#include "unit/faulty_host.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::ExitCodeOf;
using testing::FakeHost;
using testing::FaultyHost;
using testing::FileCall;
using testing::RunEnded;
using testing::ScratchDir;

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeRuntime(kDefaultTextStorage); }
  void MakeRuntime(size_t text_storage) {
    runtime = std::make_unique<Runtime>(host, text_storage);
    runtime->console.Start();  // redirected: no key wait after a report
  }
  ChannelTable& channels() { return runtime->channels; }

  std::vector<std::string> ReadAllLines(const std::string& bytes) {
    dir.Write("in.txt", bytes);
    channels().OpenForReading("IN.TXT", 1);
    std::vector<std::string> lines;
    while (!channels().Reader(1).AtEndOfFile()) lines.push_back(channels().Reader(1).ReadLine());
    return lines;
  }

  ScratchDir dir;
  FakeHost fake;
  FaultyHost host{fake};
  std::unique_ptr<Runtime> runtime;
};

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineRules : public ChannelsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, BytesInLinesOut) { EXPECT_EQ(ReadAllLines(GetParam().bytes), GetParam().lines); }

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        LineCase{"CrLf", "AB\r\nCD\r\n", {"AB", "CD"}},
        LineCase{"CrAlone", "AB\rCD", {"AB", "CD"}},
        LineCase{"LfOnlyIsOneLine", "AB\nCD\n", {"AB\nCD\n"}},
        LineCase{"LfCrIsContent", "AB\n\rCD\r\n", {"AB\n\rCD"}},
        LineCase{"CrCrLfGivesEmptyLine", "AB\r\r\nCD", {"AB", "", "CD"}},
        LineCase{"NulDropped", "A\0B\r\n"s, {"AB"}},
        LineCase{"NulBetweenLfAndCrEndsTheLine", "A\n\0\rB"s, {"A\n", "B"}},
        LineCase{"EndMarkEndsTheData", "AB\r\n\x1A" "CD\r\n", {"AB"}},
        LineCase{"EndMarkInsideALine", "AB\x1A" "CD", {"AB"}},
        LineCase{"OnlyAnEndMark", "\x1A", {}},
        LineCase{"LastLineWithoutLineEnd", "AB\r\nCD", {"AB", "CD"}},
        LineCase{"CrAtTheVeryEnd", "AB\r", {"AB"}},
        LineCase{"EmptyLinesOnly", "\r\n\r\n", {"", ""}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChannelsTest, LinesOfEveryLengthUpToTheLimitAreReadWhole) {
  for (size_t length : {255u, 256u, 32766u}) {
    std::string line(length, 'x');
    line[length - 1] = 'y';
    EXPECT_EQ(ReadAllLines(line + "\r\nZ"), (std::vector<std::string>{line, "Z"})) << length;
    channels().CloseAll();
  }
}

TEST_F(ChannelsTest, LineOf32767BytesIsError5) {
  EXPECT_EQ(ExitCodeOf([&] { ReadAllLines(std::string(32767, 'x')); }), 5);
}

TEST_F(ChannelsTest, LineThatDoesNotFitTheTextStorageIsError14) {
  MakeRuntime(1000);
  EXPECT_EQ(ExitCodeOf([&] { ReadAllLines(std::string(999, 'x') + "\r\n" + std::string(1001, 'y')); }), 14);
  MakeRuntime(20000);
  EXPECT_EQ(ExitCodeOf([&] { ReadAllLines(std::string(40000, 'x')); }), 14);  // before the limit
}

TEST_F(ChannelsTest, LinesSpanningManyBlocksAndBlockEdgesKeepTheirBytes) {
  // CR LF pairs and NULs falling on every possible block edge.
  std::string bytes;
  std::vector<std::string> expected;
  for (int i = 0; bytes.size() < 600 * 1024; ++i) {
    std::string line(static_cast<size_t>(i % 700), static_cast<char>('a' + i % 26));
    expected.push_back(line);
    bytes += line.substr(0, line.size() / 2) + '\0' + line.substr(line.size() / 2) + "\r\n";
  }
  EXPECT_EQ(ReadAllLines(bytes), expected);
}

TEST_F(ChannelsTest, ReadBlockHandsOutTheDataUpToTheEndMarkThenNothing) {
  std::string data(300 * 1024, 'q');
  dir.Write("in.txt", data + "\x1A" + "after");
  channels().OpenForReading("IN.TXT", 1);
  ASSERT_FALSE(channels().Reader(1).AtEndOfFile());  // the byte it put back comes first
  std::string got;
  for (std::string_view block; !(block = channels().Reader(1).ReadBlock()).empty();) got += block;
  EXPECT_EQ(got, data);
  EXPECT_TRUE(channels().Reader(1).AtEndOfFile());
  EXPECT_TRUE(channels().Reader(1).ReadBlock().empty());
}

TEST_F(ChannelsTest, CharacterDeviceHasLengthOneAndTreatsEndMarkAsAByte) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  int writer = open(dir.Path("fifo").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  std::string bytes = "A\x1A" "B\r\nCD";
  ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  channels().OpenForReading("FIFO", 1);
  close(writer);
  EXPECT_EQ(channels().Reader(1).Length(), 1u);
  std::vector<std::string> lines;
  while (!channels().Reader(1).AtEndOfFile()) lines.push_back(channels().Reader(1).ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"A\x1A" "B", "CD"}));
}

// A FIFO is a stream: one read takes all that it holds, however many bytes.
TEST_F(ChannelsTest, StreamIsReadInBlocks) {
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  int writer = open(dir.Path("fifo").c_str(), O_RDWR);
  ASSERT_GE(writer, 0);
  std::string bytes(3000, 'x');
  ASSERT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  channels().OpenForReading("FIFO", 1);
  close(writer);
  EXPECT_EQ(channels().Reader(1).ReadBlock(), bytes);
  EXPECT_EQ(host.BytesRead("fifo"), bytes.size());
}

struct AppendCase {
  const char* what;
  std::optional<std::string> before;  // nothing: there is no such file yet
  std::string after;                  // once "NEW" and a line end have been written
};

class Appending : public ChannelsTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(Appending, NewTextGoesAfterTheDataAndNothingIsCutOff) {
  if (GetParam().before) dir.Write("OUT.TXT", *GetParam().before);
  channels().OpenForAppending("OUT.TXT", 2);
  channels().Writer(2).WriteTextLine("NEW");
  channels().CloseAll();
  EXPECT_EQ(dir.Read("OUT.TXT"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Appending,
    ::testing::Values(
        AppendCase{"NewFile", std::nullopt, "NEW\r\n"},
        AppendCase{"EmptyFile", "", "NEW\r\n"},
        AppendCase{"AfterTheLastByte", "old\r\n", "old\r\nNEW\r\n"},
        AppendCase{"FromTheEndMarkOn", "old\r\n\x1A", "old\r\nNEW\r\n"},
        AppendCase{"FillerLongerThanTheText", "old\r\n" + std::string(10, '\x1A'),
                   "old\r\nNEW\r\n" + std::string(5, '\x1A')},
        AppendCase{"FirstMarkWithinTheLast128Bytes", std::string(200, 'o') + "\x1A" + std::string(127, 'p') + "\x1A",
                   std::string(200, 'o') + "\x1A" + std::string(127, 'p') + "NEW\r\n"},
        AppendCase{"MarkMoreThan128BytesBeforeTheEnd", "\x1A" + std::string(128, 'p'),
                   "\x1A" + std::string(128, 'p') + "NEW\r\n"},
        AppendCase{"MarkExactly128BytesBeforeTheEnd", "o\x1A" + std::string(127, 'p'), "o" "NEW\r\n" + std::string(123, 'p')}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ChannelsTest, LengthCountsWhatWaitsInTheBufferAndKeepsThePosition) {
  dir.Write("out.txt", "old\x1A");
  channels().OpenForAppending("OUT.TXT", 2);
  channels().Writer(2).WriteText("abc");
  EXPECT_EQ(channels().Reader(2).Length(), 6u);  // "old" and the three bytes over the 0x1A
  channels().Writer(2).WriteTextLine("d");
  channels().CloseChannel(2);
  EXPECT_EQ(dir.Read("out.txt"), "oldabcd\r\n");
}

TEST_F(ChannelsTest, FailedWriteDuringTheRunLosesNothingHandedOver) {
  // The first write of a full buffer fails; the end of the run writes the buffer out.
  host.Fail(FileCall::kWrite, EIO, "OUT.TXT");
  channels().OpenForAppending("OUT.TXT", 2);
  std::string line(1000, 'L');
  std::string expected;
  int exit_code = ExitCodeOf([&] {
    for (;;) {
      channels().Writer(2).WriteTextLine(line);
      expected += line + "\r\n";
    }
  });
  EXPECT_EQ(exit_code, 57);
  std::string written = dir.Read("OUT.TXT");
  EXPECT_EQ(written.substr(0, expected.size()), expected);
  EXPECT_TRUE(host.open_descriptors().empty());
}

// A channel opened again goes after those still open; a close that fails ends the run and the
// end goes on closing the rest, in the same order, with the text that waited in them.
TEST_F(ChannelsTest, ClosingAllFollowsTheOrderOfOpeningAndGoesOnPastAFailingClose) {
  for (const char* name : {"c.txt", "a.txt", "d.txt"}) dir.Write(name, "x");
  host.Fail(FileCall::kClose, EIO, "c.txt");
  channels().OpenForReading("C.TXT", 3);
  channels().OpenForReading("A.TXT", 1);
  channels().OpenForAppending("B.TXT", 2);
  channels().CloseChannel(1);
  channels().OpenForReading("D.TXT", 1);
  channels().Writer(2).WriteTextLine("kept");
  size_t calls_before = host.calls().size();
  EXPECT_EQ(ExitCodeOf([&] { channels().CloseAll(); }), 57);
  std::vector<std::string> closed;
  for (size_t i = calls_before; i < host.calls().size(); ++i) {
    const FaultyHost::Call& call = host.calls()[i];
    if (call.call == FileCall::kClose) closed.push_back(std::filesystem::path(call.name).filename());
  }
  EXPECT_EQ(closed, (std::vector<std::string>{"c.txt", "B.TXT", "d.txt"}));
  EXPECT_TRUE(host.open_descriptors().empty());
  EXPECT_EQ(dir.Read("B.TXT"), "kept\r\n");
}

// A host that writes disk files from a buffer of its own size and notes each write's size.
class WriteBlockHost : public FakeHost {
 public:
  size_t DiskWriteBlock(size_t) override { return 8192; }
  host::SysResult WriteFile(int fd, const uint8_t* b, size_t n) override {
    writes.push_back(n);
    return FakeHost::WriteFile(fd, b, n);
  }
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override {
    reads.push_back(n);
    return FakeHost::ReadFile(fd, b, n);
  }
  std::vector<size_t> writes;
  std::vector<size_t> reads;  // the sizes asked for
};

// The output's full buffer goes out at the host's size, up to its last line end; the input
// is still read in the disk block.
TEST(ChannelBuffers, DiskOutputIsWrittenInTheHostsBlock) {
  ScratchDir dir;
  WriteBlockHost host;
  Runtime runtime(host, kDefaultTextStorage);
  runtime.console.Start();
  dir.Write("in.txt", "input\r\n");
  runtime.channels.OpenForReading("IN.TXT", 1);
  runtime.channels.OpenForAppending("OUT.TXT", 2);
  const std::string line(98, 'L');  // 100 bytes with its line end
  for (int i = 0; i < 100; ++i) runtime.channels.Writer(2).WriteTextLine(line);
  EXPECT_EQ(host.writes, std::vector<size_t>({8100}));
  EXPECT_EQ(runtime.channels.Reader(1).ReadLine(), "input");
  ASSERT_FALSE(host.reads.empty());
  EXPECT_EQ(host.reads.front(), ChannelReader::DiskBlockSize());
  runtime.channels.CloseAll();
  EXPECT_EQ(host.writes, std::vector<size_t>({8100, 1900}));
  EXPECT_EQ(dir.Read("OUT.TXT").size(), 10000u);
}

// The buffer's writer: a run of lines appended goes out where it fills the buffer, up to the
// last line end, located at the byte that no longer fits; text put in its space waits with it.
TEST(ChannelBuffers, AppendedLinesGoOutInTheHostsBlockUpToTheLastLineEnd) {
  ScratchDir dir;
  WriteBlockHost host;
  Runtime runtime(host, kDefaultTextStorage);
  runtime.console.Start();
  runtime.channels.OpenForAppending("OUT.TXT", 2);
  struct Edges final : ChannelWriter::LineEdges {
    size_t LineStart(size_t offset) override { return offset - offset % 100; }
    void BeforeWriteAt(size_t offset) override { at.push_back(offset); }
    std::vector<size_t> at;
  } edges;
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += std::string(98, 'L') + "\r\n";
  ChannelWriter writer = runtime.channels.Writer(2);
  writer.Append(lines, edges);
  EXPECT_EQ(host.writes, std::vector<size_t>({8100}));
  EXPECT_EQ(edges.at, std::vector<size_t>({8192}));
  std::span<char> space = writer.Space();
  ASSERT_EQ(space.size(), 8192u - 1900);
  std::memcpy(space.data(), "XY\r\n", 4);
  writer.Commit(4);
  runtime.channels.CloseAll();
  EXPECT_EQ(host.writes, std::vector<size_t>({8100, 1904}));
  EXPECT_EQ(dir.Read("OUT.TXT"), lines + "XY\r\n");
}

TEST_F(ChannelsTest, KeyboardOpensForReadingButHasNoLength) {
  channels().OpenForReading("kybd:", 1);
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(1).Length(); }), 5);
}

TEST_F(ChannelsTest, DeviceWordsFollowTheDeviceTable) {
  struct Case {
    const char* name;
    bool reading;
    int exit_code;
  };
  for (const Case& c : {Case{"kybd:", false, 54}, Case{"SCRN:", true, 54},
                        Case{"Cons:", false, 54}, Case{"LPT1:", false, 54}, Case{"LPT3:x", true, 54},
                        Case{"PIPE:", true, 68}, Case{"pipe:", false, 68}}) {
    MakeRuntime(kDefaultTextStorage);
    int exit_code = ExitCodeOf([&] {
      c.reading ? channels().OpenForReading(c.name, 1) : channels().OpenForAppending(c.name, 2);
    });
    EXPECT_EQ(exit_code, c.exit_code) << c.name;
  }
}

TEST_F(ChannelsTest, SerialPortThatIsNotThereIsUnavailable) {
  host.Fail(FileCall::kOpen, ENOENT, "/dev/ttyS0");
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForAppending("COM1:", 2); }), 68);
  host.Fail(FileCall::kOpen, ENXIO, "/dev/ttyS1");
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForReading("com2:9600,N,8,1", 1); }), 68);
}

TEST_F(ChannelsTest, OperationsOnChannelsThatAreNotOpenOrNotForThatUse) {
  dir.Write("in.txt", "x");
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForReading("", 1); }), 52);
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForReading("IN.TXT", 0); }), 52);
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForReading("IN.TXT", 256); }), 52);
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(3).ReadLine(); }), 52);
  channels().CloseChannel(3);  // ignored
  channels().OpenForReading("IN.TXT", 1);
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForReading("IN.TXT", 1); }), 55);
  channels().OpenForReading("IN.TXT", 1);
  EXPECT_EQ(ExitCodeOf([&] { channels().Writer(1).WriteText("x"); }), 54);
  channels().OpenForReading("IN.TXT", 1);
  channels().OpenForAppending("OUT.TXT", 2);
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(2).AtEndOfFile(); }), 54);
  channels().OpenForReading("IN.TXT", 1);
  channels().OpenForAppending("OUT.TXT", 2);
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(2).ReadLine(); }), 62);
  channels().OpenForReading("IN.TXT", 1);
  channels().Reader(1).ReadLine();
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(1).ReadLine(); }), 62);
}

TEST_F(ChannelsTest, DeletingWithWildcardsTakesPlainFilesOnlyInTheOrderListed) {
  dir.Write("a.txt", "");
  dir.Write("B.TXT", "");
  dir.Write("c.dat", "");
  dir.Write(".h.txt", "");  // hidden
  std::filesystem::create_directory(dir.Path("d.txt"));
  channels().DeleteFiles("*.txt");
  EXPECT_FALSE(dir.Exists("a.txt"));
  EXPECT_FALSE(dir.Exists("B.TXT"));
  EXPECT_TRUE(dir.Exists("c.dat"));
  EXPECT_TRUE(dir.Exists(".h.txt"));
  EXPECT_TRUE(dir.Exists("d.txt"));
  EXPECT_EQ(ExitCodeOf([&] { channels().DeleteFiles("?.txt"); }), 53);  // nothing left to match
}

TEST_F(ChannelsTest, DeletingStopsAtAReadOnlyOrOpenFileAndKeepsWhatWentBefore) {
  dir.Write("a1", "");
  dir.Write("a2", "");
  dir.Write("a3", "");
  ASSERT_EQ(chmod(dir.Path("a2").c_str(), 0444), 0);
  EXPECT_EQ(ExitCodeOf([&] { channels().DeleteFiles("A?"); }), 75);
  EXPECT_FALSE(dir.Exists("a1"));
  EXPECT_TRUE(dir.Exists("a2"));
  EXPECT_TRUE(dir.Exists("a3"));
  channels().OpenForReading("A3", 1);
  EXPECT_EQ(ExitCodeOf([&] { channels().DeleteFiles("a3"); }), 55);
  EXPECT_TRUE(dir.Exists("a3"));
  EXPECT_EQ(ExitCodeOf([&] { channels().DeleteFiles("d.txt"); }), 53);
  std::filesystem::create_directory(dir.Path("sub"));
  EXPECT_EQ(ExitCodeOf([&] { channels().DeleteFiles("sub"); }), 53);  // never a directory
  EXPECT_TRUE(dir.Exists("sub"));
}

struct ReadFault {
  const char* what;
  bool device;
  int error;
  int exit_code;
};

class ReadFaults : public ChannelsTest, public ::testing::WithParamInterface<ReadFault> {};

// A read that fails: a device error on a device, else by the kind of refusal.
TEST_P(ReadFaults, EndWithTheErrorOfTheirKind) {
  const ReadFault& c = GetParam();
  int writer = -1;  // a FIFO's open waits for a writer: this one is there from the start
  if (c.device) {
    ASSERT_EQ(mkfifo(dir.Path("in.txt").c_str(), 0600), 0);
    writer = open(dir.Path("in.txt").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
  } else {
    dir.Write("in.txt", "AB\r\n");
  }
  host.Fail(FileCall::kRead, c.error, "in.txt");
  channels().OpenForReading("IN.TXT", 1);
  EXPECT_EQ(ExitCodeOf([&] { channels().Reader(1).AtEndOfFile(); }), c.exit_code);
  EXPECT_TRUE(host.open_descriptors().empty());
  if (writer >= 0) close(writer);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFaults,
                         ::testing::Values(ReadFault{"DeviceNotReady", true, ETIMEDOUT, 24},
                                           ReadFault{"DeviceRefuses", true, EACCES, 57},
                                           ReadFault{"DiskTimeout", false, ETIMEDOUT, 57},
                                           ReadFault{"DiskDenied", false, EACCES, 75},
                                           ReadFault{"DiskLocked", false, EAGAIN, 70},
                                           ReadFault{"MediumGone", false, ENOMEDIUM, 71}),
                         [](const auto& info) { return std::string(info.param.what); });

// A read that a stop request cut short is no refusal: it ends the run as the request says,
// with the break report and exit code 130, wherever the read was made.
TEST_F(ChannelsTest, ReadsCutShortByTheBreakEndTheRunWithTheBreak) {
  struct Case {
    const char* what;
    const char* file;
    const char* bytes;
    std::function<void()> reading;
  };
  const Case cases[] = {
      {"measuring a file of size 0", "in.txt", "", [&] { channels().Reader(1).Length(); }},
      {"reading a line", "in.txt", "AB\r\n", [&] { channels().Reader(1).ReadLine(); }},
      {"looking back before appending", "out.txt", "old", [&] { channels().OpenForAppending("OUT.TXT", 2); }},
  };
  for (const Case& c : cases) {
    MakeRuntime(kDefaultTextStorage);
    dir.Write(c.file, c.bytes);
    if (std::string(c.file) == "in.txt") channels().OpenForReading("IN.TXT", 1);
    host.Fail(FileCall::kRead, host::SysResult::Interrupted().error, c.file);
    fake.stop_request = host::StopRequest::kBreak;
    fake.stdout_bytes.clear();
    EXPECT_EQ(ExitCodeOf(c.reading), 130) << c.what;
    EXPECT_EQ(fake.stdout_bytes, "*Break*") << c.what;
    EXPECT_TRUE(host.open_descriptors().empty()) << c.what;
  }
}

struct WriteFault {
  const char* what;
  bool device;
  int error;  // 0: a short write of `taken` bytes instead
  int exit_code;
  size_t taken = 0;
};

class WriteFaults : public ChannelsTest, public ::testing::WithParamInterface<WriteFault> {};

// A write that fails (on a disk file, when the channel is closed; on a device, at once), or
// that the system takes only part of: the channel is gone by the end of the run, and a disk
// file keeps what the system took, nothing more. Both files are open, as in a run.
TEST_P(WriteFaults, EndWithTheErrorOfTheirKind) {
  const WriteFault& c = GetParam();
  int reader = -1;
  if (c.device) {
    ASSERT_EQ(mkfifo(dir.Path("OUT.TXT").c_str(), 0600), 0);
    reader = open(dir.Path("OUT.TXT").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
  }
  if (c.error == 0) {
    host.ShortWrite(c.taken, "OUT.TXT");
  } else {
    host.Fail(FileCall::kWrite, c.error, "OUT.TXT");
  }
  dir.Write("in.txt", "x");
  channels().OpenForReading("IN.TXT", 1);
  channels().OpenForAppending("OUT.TXT", 2);
  EXPECT_EQ(ExitCodeOf([&] {
              channels().Writer(2).WriteTextLine("first line");
              channels().CloseAll();
            }),
            c.exit_code);
  EXPECT_TRUE(host.open_descriptors().empty());
  if (!c.device) {
    EXPECT_EQ(dir.Read("OUT.TXT"), std::string("first line\r\n").substr(0, c.taken));
  }
  if (c.error == 0) {
    EXPECT_EQ(fake.stdout_bytes, "\r\nDisk full in module VARNO1IN at address 1A3F:0010\r\n");
  }
  if (reader >= 0) close(reader);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFaults,
                         ::testing::Values(WriteFault{"NoSpace", false, ENOSPC, 61},
                                           WriteFault{"OverQuota", false, EDQUOT, 61},
                                           WriteFault{"OverSizeLimit", false, EFBIG, 61},
                                           WriteFault{"Unwritable", false, EIO, 57},
                                           WriteFault{"WriteProtected", false, EROFS, 70},
                                           WriteFault{"Denied", false, EACCES, 75},
                                           WriteFault{"Locked", false, EAGAIN, 70},
                                           WriteFault{"DeviceFull", true, ENOSPC, 57},
                                           WriteFault{"DeviceGone", true, EPIPE, 57},
                                           WriteFault{"ShortWrite", false, 0, 61, 7}),
                         [](const auto& info) { return std::string(info.param.what); });

// --- opening the output, and the files that are not what their size or name says -----------

// A size of 0 is not taken for empty before a read has found nothing (a /proc file has content
// and no size, and cannot be positioned at its end). Such a text is then read in order.
TEST_F(ChannelsTest, FileOfSizeZeroIsMeasuredByAReadAndThenReadInOrder) {
  channels().OpenForReading("/proc/self/status", 1);
  EXPECT_EQ(channels().Reader(1).Length(), 1u);
  EXPECT_FALSE(channels().Reader(1).PositionedReading());
  EXPECT_EQ(channels().Reader(1).ReadLine().substr(0, 5), "Name:");
  dir.Write("empty.txt", "");
  channels().OpenForReading("EMPTY.TXT", 2);
  EXPECT_EQ(channels().Reader(2).Length(), 0u);
  EXPECT_TRUE(channels().Reader(2).AtEndOfFile());
}

// Not there when looked for, there when it is to be made: the file that is there is opened as
// any existing output, appended to and never replaced; a read-only one is refused as usual.
TEST_F(ChannelsTest, OutputThatAppearsBeforeItIsMadeIsOpenedAsTheFileThatIsThere) {
  for (bool read_only : {false, true}) {
    SCOPED_TRACE(read_only ? "read-only" : "writable");
    FaultyHost racing(fake);
    Runtime run(racing);
    run.console.Start();
    dir.Write("OUT.TXT", "old\r\n");
    chmod(dir.Path("OUT.TXT").c_str(), read_only ? 0444 : 0644);
    racing.Fail(FileCall::kStatus, ENOENT, "OUT.TXT");
    racing.Fail(FileCall::kOpen, ENOENT, "OUT.TXT");
    int exit_code = ExitCodeOf([&] {
      run.channels.OpenForAppending("OUT.TXT", 2);
      run.channels.Writer(2).WriteTextLine("new");
      run.channels.CloseAll();
    });
    EXPECT_EQ(exit_code, read_only ? 75 : -1);
    EXPECT_EQ(dir.Read("OUT.TXT"), read_only ? "old\r\n" : "old\r\nnew\r\n");
  }
}

// As a shell's ">" does: the link stays, and the file it leads to is made.
TEST_F(ChannelsTest, OutputNamedThroughALinkThatLeadsNowhereMakesItsTarget) {
  std::filesystem::create_directory(dir.Path("sub"));
  ASSERT_EQ(symlink("sub/new.txt", dir.Path("LINK").c_str()), 0);
  channels().OpenForAppending("LINK", 2);
  channels().Writer(2).WriteTextLine("line");
  channels().CloseAll();
  EXPECT_EQ(dir.Read("sub/new.txt"), "line\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("LINK")));
}

// The screen's text would land on the context lines.
TEST_F(ChannelsTest, OutputThatIsTheFileStandardOutputWritesToIsAlreadyOpen) {
  dir.Write("OUT.TXT", "old");
  dir.Write("LOG.TXT", "");
  for (const char* standard_output : {"LOG.TXT", "OUT.TXT"}) {
    host::FileInfo info;
    ASSERT_TRUE(host.Status(dir.Path(standard_output), info).ok());
    fake.stdout_file = info;
    bool same = std::string(standard_output) == "OUT.TXT";
    EXPECT_EQ(ExitCodeOf([&] { channels().OpenForAppending("OUT.TXT", 2); }), same ? 55 : -1) << standard_output;
    channels().CloseAll();
  }
  EXPECT_EQ(dir.Read("OUT.TXT"), "old");
  EXPECT_TRUE(host.open_descriptors().empty());
}

// A lock held elsewhere is a sharing violation; the file is closed and left as it was.
TEST_F(ChannelsTest, OutputHeldElsewhereIsPermissionDenied) {
  dir.Write("OUT.TXT", "old\x1A");
  host.Fail(FileCall::kLock, EAGAIN, "OUT.TXT");
  EXPECT_EQ(ExitCodeOf([&] { channels().OpenForAppending("OUT.TXT", 2); }), 70);
  EXPECT_EQ(dir.Read("OUT.TXT"), "old\x1A");
  EXPECT_TRUE(host.open_descriptors().empty());
}

// A name through a descriptor is an open stream: the empty-file rule deletes neither the link
// nor the file, while the same file named by its entry is deleted.
TEST_F(ChannelsTest, EmptyFileNamedThroughADescriptorIsNotDeleted) {
  dir.Write("empty.txt", "");
  int fd = open(dir.Path("empty.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), dir.Path("stream").c_str()), 0);
  ASSERT_EQ(symlink("stream", dir.Path("link").c_str()), 0);
  for (const char* name : {"stream", "link"}) {
    channels().OpenForReading(name, 1);
    FileIdentity measured = *channels().IdentityOf(1);
    channels().CloseChannel(1);
    channels().DeleteFiles(name, measured);
    EXPECT_TRUE(dir.Exists(name));
    EXPECT_TRUE(dir.Exists("empty.txt"));
  }
  close(fd);
  channels().OpenForReading("empty.txt", 1);
  FileIdentity measured = *channels().IdentityOf(1);
  channels().CloseChannel(1);
  channels().DeleteFiles("empty.txt", measured);
  EXPECT_FALSE(dir.Exists("empty.txt"));
}

}  // namespace
}  // namespace varno1
