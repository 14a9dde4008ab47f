// The tool's scan, in one thread and spread over several, against the plain line-by-line
// scan, all run on real files through the channels: the same output file, the same report and
// the same exit code, for random texts and keys and for lines at and past the limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tool/context_output.h"
#include "scan/line_limits.h"
#include "scan/padded_line.h"
#include "scan/parallel_scan.h"
#include "tool/line_scan.h"
#include "tool/scan.h"
#include "tool/threaded_scan.h"
#include "runtime/runtime.h"
#include "unit/fake_host.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::RunEnded;

struct Outcome {
  int exit_code;
  std::string report;
  std::string output;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << "exit " << o.exit_code << ", report [" << o.report << "], " << o.output.size()
            << " output bytes";
}

// Works inside a fresh temporary directory, removed with the two files afterwards.
class ScanAgreement : public ::testing::Test {
 protected:

  using ScanFunction = std::function<void(Runtime&, const ByteString&)>;

  // Without `old_output` the output file is a link to that device in this directory.
  static Outcome Run(ScanFunction scan, const std::string& input, const ByteString& key,
                     const std::string& old_output, size_t storage, const char* device = nullptr) {
    FakeHost host;
    return Run(host, scan, input, key, old_output, storage, device);
  }

  static Outcome Run(FakeHost& host, ScanFunction scan, const std::string& input,
                     const ByteString& key, const std::string& old_output, size_t storage,
                     const char* device = nullptr) {
    std::ofstream("IN.TXT", std::ios::binary) << input;
    std::remove("OUT.TXT");
    if (device != nullptr) {
      EXPECT_EQ(symlink(device, "OUT.TXT"), 0);
    } else {
      std::ofstream("OUT.TXT", std::ios::binary) << old_output;
    }
    Runtime runtime(host, storage);
    int exit_code = testing::ExitCodeOf([&] {
      runtime.console.Start();
      runtime.channels.OpenForReading("IN.TXT", 1);
      runtime.channels.OpenForAppending("OUT.TXT", 2);
      scan(runtime, key);
      runtime.end.EndRun();
    });
    std::stringstream output;
    if (device == nullptr) output << std::ifstream("OUT.TXT", std::ios::binary).rdbuf();
    std::remove("OUT.TXT");
    return {exit_code, host.stdout_bytes, output.str()};
  }

  // Small blocks give many regions, lines that run into the next block or past it, and
  // workers that fill their kept lines and wait.
  static ScanFunction InParallel(ParallelPlan plan) {
    return [plan](Runtime& runtime, const ByteString& key) {
      WriteProgress(runtime);
      ScanInParallel(runtime, key, *runtime.channels.Reader(1).PositionedReading(), plan);
    };
  }

  static void ExpectSame(const std::string& input, const ByteString& key,
                         size_t storage = kDefaultTextStorage, const std::string& old = "") {
    Outcome plain = Run(&ScanLineByLine, input, key, old, storage);
    Outcome fast = Run(&Scan, input, key, old, storage);
    EXPECT_EQ(fast, plain) << "input of " << input.size() << " bytes, key of " << key.size();
    // Fewer kept buffers than workers make blocks wait for the blocks before them to be written.
    for (ParallelPlan plan : {ParallelPlan{2, 64, 128, 1}, ParallelPlan{3, 509, 4096, 3},
                              ParallelPlan{4, 4096, 1 << 20, 4}, ParallelPlan{6, 509, 512, 2}}) {
      Outcome parallel = Run(InParallel(plan), input, key, old, storage);
      EXPECT_EQ(parallel, plain) << "input of " << input.size() << " bytes, key of "
                                 << key.size() << ", " << plan.workers << " workers, blocks of "
                                 << plan.block << ", " << plan.kept_buffers << " kept buffers of "
                                 << plan.kept_buffer_bytes << " bytes";
    }
  }

  testing::ScratchDir dir_;
};

std::string RandomText(std::mt19937& rng, const std::string& key) {
  static const std::string kBytes = std::string("XYa \r\n\r\r\n\n\0\xb5\xc4", 13);
  std::string text;
  int lines = static_cast<int>(rng() % 400);
  for (int line = 0; line < lines; ++line) {
    if (rng() % 10 == 0) text += 'a';
    size_t length = rng() % 20 == 0 ? rng() % 2000 : rng() % 60;
    for (size_t i = 0; i < length; ++i) {
      text += rng() % 5 == 0 ? key : std::string(1, kBytes[rng() % kBytes.size()]);
    }
    if (rng() % 5 != 0) text += "\r\n";
  }
  if (rng() % 6 == 0) text.insert(rng() % (text.size() + 1), "\x1a");
  return text;
}

TEST_F(ScanAgreement, RandomTextsAndKeys) {
  std::mt19937 rng(1222);
  const std::string keys[] = {"",   "X",  " ",  "\n",   "XX",     "\xb5\xc4", "  ",
                              "a ", "XYX", "X\r", "XaXa", std::string("X\0", 2)};
  for (int round = 0; round < 3; ++round) {
    for (const std::string& key : keys) {
      std::string text = RandomText(rng, key.empty() ? "Y" : key);
      if (text.empty()) text = "a";
      ExpectSame(text, key);
    }
  }
}

// A key in few lines: the workers run far ahead of the writing thread over blocks without
// context lines, taking up their slots and the tags' entries again many times, and those
// ahead of a 0x1A stop with it.
TEST_F(ScanAgreement, KeyInFewLines) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    if (i % 40 == 0) text += "a T" + std::to_string(i / 40 % 10) + "G marker\r\n";
    text += i % 211 == 0 ? "some XX here\r\n" : "plain line of text\r\n";
  }
  ExpectSame(text, "XX");
  ExpectSame(text.substr(text.size() / 3) + "\x1a" + text, "XX");
}

TEST_F(ScanAgreement, LongLinesAroundTheLimits) {
  for (size_t length : {kMaxScannedLine, kMaxScannedLine + 1, kMaxLineLength,
                        kMaxLineLength + 1, size_t{300000}}) {
    std::string line(length, 'X');
    line.replace(length / 2 & ~size_t{1}, 2, "\xb5\xc4");
    ExpectSame("\xb5\xc4 first\r\n" + line + "\r\n\xb5\xc4 after\r\n", "\xb5\xc4");
    ExpectSame("\xb5\xc4 first\r\n" + line, "\xb5\xc4");  // no line end
  }
}

// A small text storage runs out before the length limits are met.
TEST_F(ScanAgreement, SmallTextStorage) {
  for (size_t storage : {size_t{200}, size_t{1000}, size_t{32766}, size_t{65600}}) {
    for (size_t length : {size_t{60}, size_t{64}, size_t{65}, size_t{464}, size_t{465},
                          size_t{1001}, size_t{32767}, size_t{40000}}) {
      ExpectSame("XX\r\n" + std::string(length, 'X') + "\r\nXX\r\n", "XX", storage);
    }
  }
}

// An output device takes the context lines through the channel one by one: the same report
// when it refuses them, nothing when it swallows them.
TEST_F(ScanAgreement, OutputToADevice) {
  for (const char* device : {"/dev/null", "/dev/full"}) {
    std::string input = "XX first\r\naTAG XX\r\n";
    Outcome fast = Run(&Scan, input, "XX", "", kDefaultTextStorage, device);
    Outcome plain = Run(&ScanLineByLine, input, "XX", "", kDefaultTextStorage, device);
    EXPECT_EQ(fast, plain) << device;
  }
}

// The output file meets a size limit at its first full buffer: both scans stop at the same
// byte with the same report, located at the window or at the tag as the first byte that no
// longer fits belongs to.
TEST_F(ScanAgreement, FullDiskAtAWindowOrAtATag) {
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 100000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "a XX" + std::string(i % 50, 'Y') + "XX\r\n";
  for (int shift = 0; shift < 41; ++shift) {
    std::string untagged;
    for (int i = 0; i < shift; ++i) untagged += std::string(i, 'Y') + "XX\r\n";
    ExpectSame(untagged + body, "XX");
  }
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  std::signal(SIGXFSZ, old_handler);
}

// A file with one unreadable byte, as a bad sector is: a read that starts before it gives the
// bytes up to it, one that starts at it or after it in the same call fails.
class BadSpotHost : public FakeHost {
 public:
  explicit BadSpotHost(int64_t bad) : bad_(bad) {}
  host::SysResult ReadFile(int fd, uint8_t* b, size_t n) override {
    int64_t offset = lseek(fd, 0, SEEK_CUR);
    if (Covers(offset, n)) {
      if (offset == bad_) return host::SysResult::Error(host::SystemError::Posix(EIO));
      n = static_cast<size_t>(bad_ - offset);
    }
    return FakeHost::ReadFile(fd, b, n);
  }
  host::SysResult ReadFileAt(int fd, int64_t o, uint8_t* b, size_t n) override {
    if (Covers(o, n)) {
      if (o == bad_) return host::SysResult::Error(host::SystemError::Posix(EIO));
      n = static_cast<size_t>(bad_ - o);
    }
    return FakeHost::ReadFileAt(fd, o, b, n);
  }

 private:
  bool Covers(int64_t offset, size_t n) const {
    return offset <= bad_ && bad_ < offset + static_cast<int64_t>(n);
  }
  int64_t bad_;
};

// The scan spread over threads meets an unreadable block after the same context lines, at
// the same step, as the scan in one thread that reads the blocks in order: where the block
// starts inside a line or between lines, where a region read the start of the failing block
// successfully, and in the first block, whose lines before the bad spot are written.
TEST_F(ScanAgreement, UnreadableBlockAfterTheSameLines) {
  const int64_t block = static_cast<int64_t>(ChannelReader::DiskBlockSize());
  std::mt19937 rng(2212);
  std::string text;
  while (text.size() < 4 * static_cast<size_t>(block)) {
    if (rng() % 40 == 0) text += "aTAG";
    text += std::string(rng() % 300, 'Y') + "XX" + std::string(rng() % 3, 'Y') + "\r\n";
  }
  // A block that starts right after a line end, for the step between lines.
  text.replace(static_cast<size_t>(2 * block - 2), 2, "\r\n");
  // Three workers with kept buffers of their own, and five with two small kept buffers each,
  // whose blocks wait for a buffer when the failure stops the scan.
  for (ParallelPlan plan : {DefaultParallelPlan(4, std::nullopt, ChannelReader::DiskBlockSize()),
                            ParallelPlan{5, static_cast<size_t>(block), 4096, 2}}) {
    for (int64_t bad : {int64_t{0}, int64_t{77}, int64_t{5000}, block - 1, block, block + 1,
                        block + 5000, 2 * block, 2 * block + 200000, 3 * block + 9}) {
      BadSpotHost in_order_host(bad), parallel_host(bad);
      Outcome in_order = Run(in_order_host, &Scan, text, "XX", "", kDefaultTextStorage);
      Outcome parallel = Run(parallel_host, InParallel(plan), text, "XX", "", kDefaultTextStorage);
      EXPECT_EQ(parallel, in_order) << "unreadable byte at " << bad << ", " << plan.workers
                                    << " workers";
      EXPECT_NE(in_order.report.find("Device I/O error"), std::string::npos) << in_order.report;
    }
  }
}

// A host whose break key is pressed just before the `at`-th look for a stop request.
class BreakAtLookHost : public FakeHost {
 public:
  explicit BreakAtLookHost(int at) : looks_left_(at) {}
  host::StopRequest ConsumeStopRequest() override {
    return --looks_left_ == 0 ? host::StopRequest::kBreak : host::StopRequest::kNone;
  }

 private:
  int looks_left_;
};

// A break while the workers run ahead, wait for their slots, for a buffer or for a tag ends the
// run as it does in one thread: the same report and exit code, every worker stopped, and the
// output a whole-line prefix of the full one (the threads may have written a few more lines).
TEST_F(ScanAgreement, BreakDuringTheScanStopsTheWorkers) {
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    if (i % 53 == 0) text += "aT" + std::to_string(i % 100) + " marker\r\n";
    text += std::string(static_cast<size_t>(i % 70), 'Y') + (i % 4 == 0 ? "XX" : "YY") + "\r\n";
  }
  Outcome full = Run(&ScanLineByLine, text, "XX", "", kDefaultTextStorage);
  for (int at : {1, 2, 5, 17, 60}) {
    BreakAtLookHost in_order_host(at);
    Outcome in_order = Run(in_order_host, &ScanLineByLine, text, "XX", "", kDefaultTextStorage);
    for (ParallelPlan plan : {ParallelPlan{2, 509, 256, 1}, ParallelPlan{6, 1024, 4096, 2},
                              ParallelPlan{6, 1024, 4096, 2, 4, true}}) {
      BreakAtLookHost host(at);
      Outcome parallel = Run(host, InParallel(plan), text, "XX", "", kDefaultTextStorage);
      EXPECT_EQ(parallel.exit_code, in_order.exit_code) << "break at look " << at;
      EXPECT_EQ(parallel.report, in_order.report) << "break at look " << at;
      EXPECT_EQ(full.output.compare(0, parallel.output.size(), parallel.output), 0);
      EXPECT_TRUE(parallel.output.empty() || parallel.output.ends_with("\r\n"));
    }
  }
}

// A host that starts the first `started` threads and then has no room for another: the system
// refuses it, or the memory for it is refused.
class ThreadLimitHost : public FakeHost {
 public:
  ThreadLimitHost(int started, bool refuse_memory) : left_(started), refuse_memory_(refuse_memory) {}
  std::optional<std::thread> StartThread(std::function<void()> work) override {
    if (left_-- > 0) return FakeHost::StartThread(std::move(work));
    if (refuse_memory_) throw std::bad_alloc();
    return std::nullopt;
  }

 private:
  int left_;
  bool refuse_memory_;
};

// Workers that cannot all be started leave the scan to those that did, or, with fewer than
// two, to the calling thread alone: the same output and end as reading in order.
TEST_F(ScanAgreement, ThreadsThatCannotStartLeaveTheScanToFewer) {
  std::string text;
  for (int i = 0; i < 4000; ++i) {
    if (i % 37 == 0) text += "aT" + std::to_string(i % 100) + " marker\r\n";
    text += std::string(static_cast<size_t>(i % 90), 'Y') + (i % 3 == 0 ? "XX" : "YY") + "\r\n";
  }
  Outcome plain = Run(&ScanLineByLine, text, "XX", "", kDefaultTextStorage);
  for (bool refuse_memory : {false, true}) {
    for (int started : {0, 1, 2, 3}) {
      // The writer woken by full buffers counts the workers that started.
      for (ParallelPlan plan :
           {ParallelPlan{5, 4096, 8192, 2}, ParallelPlan{5, 4096, 8192, 2, 4, true}}) {
        ThreadLimitHost host(started, refuse_memory);
        Outcome parallel = Run(host, InParallel(plan), text, "XX", "", kDefaultTextStorage);
        EXPECT_EQ(parallel, plain) << started << " threads started, "
                                   << (refuse_memory ? "memory" : "a thread") << " refused";
      }
    }
  }
}

// A host with two processors: the tool's scan starts its workers through the host's thread
// start, keeps each on a processor of its own and writes what one thread writes.
class TwoProcessorHost : public FakeHost {
 public:
  int ConcurrentReaders() override { return 2; }
  std::optional<std::thread> StartThread(std::function<void()> work) override {
    ++started;
    return FakeHost::StartThread(std::move(work));
  }
  void KeepThreadOnProcessor(std::thread&, int index, int of) override {
    kept.emplace_back(index, of);
  }
  int started = 0;
  std::vector<std::pair<int, int>> kept;  // index, of
};

// Workers by processors: one fewer from five on, when the writer has a processor of its own and
// is woken by full buffers; each of two kept on a processor of its own, on two only.
TEST(DefaultParallelPlan, WorkersWakeUpsAndPlacingByProcessors) {
  struct Case {
    int readers;
    int workers;
    bool wake_at_full_buffer;
    bool keep_on_processors;
  };
  for (const Case& c : {Case{2, 2, false, true}, Case{3, 3, false, false}, Case{4, 4, false, false},
                        Case{5, 4, true, false}, Case{15, 12, true, false}}) {
    ParallelPlan plan = DefaultParallelPlan(c.readers, std::nullopt, 128 * 1024);
    EXPECT_EQ(plan.workers, c.workers) << c.readers << " processors";
    EXPECT_EQ(plan.wake_at_full_buffer, c.wake_at_full_buffer) << c.readers << " processors";
    EXPECT_EQ(plan.keep_on_processors, c.keep_on_processors) << c.readers << " processors";
  }
  // A text of two blocks on two processors: two workers, each on its processor.
  EXPECT_TRUE(DefaultParallelPlan(2, 2 * 128 * 1024, 128 * 1024).keep_on_processors);
}

TEST_F(ScanAgreement, TwoProcessorsStartWorkersAndWriteWhatOneThreadWrites) {
  std::string text;
  for (int i = 0; text.size() < 3 * ChannelReader::DiskBlockSize(); ++i) {
    if (i % 41 == 0) text += "aT" + std::to_string(i % 100) + " marker\r\n";
    text += std::string(static_cast<size_t>(i % 150), 'Y') + (i % 5 == 0 ? "XX" : "YY") + "\r\n";
  }
  Outcome one_thread = Run(&Scan, text, "XX", "", kDefaultTextStorage);
  TwoProcessorHost host;
  Outcome two = Run(host, &Scan, text, "XX", "", kDefaultTextStorage);
  EXPECT_GE(host.started, 1);
  EXPECT_EQ(host.kept, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}}));
  EXPECT_EQ(two, one_thread);
}

}  // namespace
}  // namespace varno1
