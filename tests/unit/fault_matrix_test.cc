// The fault matrix: whole runs through the library in which one system call fails once, at
// each place of a run where the tool makes it, with every error number the system may give.
// Each run must end with the report its error maps to (and no other), exit with that number,
// close every file it opened, leave the terminal as it found it, and leave the output file
// holding exactly what had reached the system: its old bytes and a prefix of the new lines.
// Each run is made twice: on a host with one reader, and on one with several, where the input
// of several blocks is scanned on threads; the two must end alike, to the byte.
#include <cerrno>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tool/varno1.h"
#include "runtime/errors.h"
#include "runtime/messages.h"
#include "unit/faulty_host.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"
#ifdef _WIN32
#include "host/win32/win32_api.h"
#endif

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::FaultyHost;
using testing::FileCall;
using testing::RunEnded;
using testing::ScratchDir;

// Each host's error numbers: every one its table knows, and one it does not. The rows say what
// each gives at each step, written out for each host, so that a wrong entry in either host's
// table fails here.
#ifdef _WIN32
constexpr std::array<int, 22> kSystemErrors = {
    ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION,
    ERROR_LOCK_VIOLATION, ERROR_TOO_MANY_OPEN_FILES, ERROR_NOT_ENOUGH_MEMORY, ERROR_OUTOFMEMORY,
    ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL, ERROR_WRITE_PROTECT, ERROR_BAD_UNIT, ERROR_INVALID_DRIVE,
    ERROR_NOT_READY, ERROR_SEM_TIMEOUT, ERROR_CRC, ERROR_SEEK, ERROR_SECTOR_NOT_FOUND, ERROR_READ_FAULT,
    ERROR_WRITE_FAULT, ERROR_GEN_FAILURE, ERROR_INVALID_PARAMETER};
using Errors = std::array<int, kSystemErrors.size()>;

// The error each system error gives, in kSystemErrors order, by what the failing call was doing.
//                                     FILE  PATH  ACCESS SHARING LOCK  HANDLES MEMORY OUTOFMEM DISKFULL HDISKFULL WPROTECT BADUNIT DRIVE NOTREADY TIMEOUT CRC SEEK SECTOR RFAULT WFAULT GEN INVALID
constexpr Errors kOpenInput         = {53,   76,   75,    70,     70,   53,     7,     7,       75,      75,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 53};
constexpr Errors kOpenOutput        = {0,    76,   75,    70,     70,   75,     7,     7,       75,      75,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kOpenMissingOutput = {0,    76,   53,    70,     70,   75,     7,     7,       75,      75,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kReopenCreated     = {53,   76,   75,    70,     70,   75,     7,     7,       75,      75,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kCreateOutput      = {53,   76,   75,    70,     70,   75,     7,     7,       67,      67,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kTransfer          = {75,   75,   75,    70,     70,   75,     7,     7,       75,      75,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kWrite             = {75,   75,   75,    70,     70,   75,     7,     7,       61,      61,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 75};
constexpr Errors kDelete            = {53,   53,   75,    70,     70,   53,     7,     7,       53,      53,       70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 53};

// Single faults of the runs below.
constexpr int kHardwareFault = ERROR_GEN_FAILURE;
constexpr int kWriteProtected = ERROR_WRITE_PROTECT;
constexpr int kNoRoom = ERROR_DISK_FULL;
constexpr int kUnknownRefusal = ERROR_INVALID_PARAMETER;
#else
constexpr std::array kSystemErrors = {ENOENT, ENOTDIR, EACCES,   EPERM,     EISDIR,      ETXTBSY,   EAGAIN,
                                      EMFILE, ENFILE,  ENOMEM,   ENOSPC,    EDQUOT,      EFBIG,     EROFS,
                                      ENXIO,  ENODEV,  ENOMEDIUM, EMEDIUMTYPE, ETIMEDOUT, EIO,      EINVAL};
using Errors = std::array<int, kSystemErrors.size()>;

// The error each errno gives, in kSystemErrors order, by what the failing call was doing.
//                                     NOENT  NOTDIR  ACCES  PERM  ISDIR  TXTBSY  AGAIN  MFILE  NFILE  NOMEM  NOSPC  DQUOT  FBIG  ROFS  NXIO  NODEV  NOMEDIUM  MEDIUMTYPE  TIMEDOUT  IO  INVAL
constexpr Errors kOpenInput         = {53,    76,     75,    75,   75,    70,     70,    53,    53,    7,     75,    75,    75,   70,   68,   68,    71,       72,         57,       57, 53};
// A refusal other than "not found" is reported as it stands; "not found" means creating it,
// which finds the name taken: the file that is there is opened, and the run goes on.
constexpr Errors kOpenOutput        = {0,     76,     75,    75,   75,    70,     70,    75,    75,    7,     75,    75,    75,   70,   68,   68,    71,       72,         57,       57, 75};
// The output is not there: "not found" is what the system says of it anyway, and it is made.
constexpr Errors kOpenMissingOutput = {0,     76,     53,    53,   53,    70,     70,    75,    75,    7,     75,    75,    75,   70,   68,   68,    71,       72,         57,       57, 75};
// The new output opened again once it is made: "not found" is now a refusal like any other.
constexpr Errors kReopenCreated     = {53,    76,     75,    75,   75,    70,     70,    75,    75,    7,     75,    75,    75,   70,   68,   68,    71,       72,         57,       57, 75};
// A full directory when creating is "Too many files".
constexpr Errors kCreateOutput      = {53,    76,     75,    75,   75,    70,     70,    75,    75,    7,     67,    67,    67,   70,   68,   68,    71,       72,         57,       57, 75};
// Reading, positioning and closing a disk file.
constexpr Errors kTransfer          = {75,    75,     75,    75,   75,    70,     70,    75,    75,    7,     75,    75,    75,   70,   68,   68,    71,       72,         57,       57, 75};
// Writing: a full disk is "Disk full".
constexpr Errors kWrite             = {75,    75,     75,    75,   75,    70,     70,    75,    75,    7,     61,    61,    61,   70,   68,   68,    71,       72,         57,       57, 75};
// Deleting: denied access is a read-only file; the rest is "File not found".
constexpr Errors kDelete            = {53,    53,     75,    75,   75,    70,     70,    53,    53,    7,     53,    53,    53,   70,   68,   68,    71,       72,         57,       57, 53};

// Single faults of the runs below.
constexpr int kHardwareFault = EIO;
constexpr int kWriteProtected = EROFS;
constexpr int kNoRoom = ENOSPC;
constexpr int kUnknownRefusal = EINVAL;
#endif

// Looking through a directory for a name written in other letters, silently (is the output a
// FIFO?): when the listing cannot be read, the name is taken as written, and the run goes on.
constexpr Errors kGoesOn{};
#ifndef _WIN32
// The same for a name the run opens: a directory the system says is not there is a missing
// path; no memory or handle to look with, or a fault of the device, is the opening's refusal;
// any other refusal takes the name as written.
//                                     NOENT  NOTDIR  ACCES  PERM  ISDIR  TXTBSY  AGAIN  MFILE  NFILE  NOMEM  NOSPC  DQUOT  FBIG  ROFS  NXIO  NODEV  NOMEDIUM  MEDIUMTYPE  TIMEDOUT  IO  INVAL
constexpr Errors kListingForInput   = {76,    76,     53,    53,   53,    53,     53,    53,    53,    7,     53,    53,    53,   70,   68,   68,    71,       72,         57,       57, 53};
constexpr Errors kListingForOutput  = {76,    76,     0,     0,    0,     0,      0,     75,    75,    7,     0,     0,     0,    70,   68,   68,    71,       72,         57,       57, 0};
#else
// The same for the output's name; the host gives no "file not found" for a listing (an empty
// directory, a drive's root, is an empty listing).
//                                     FILE  PATH  ACCESS SHARING LOCK  HANDLES MEMORY OUTOFMEM DISKFULL HDISKFULL WPROTECT BADUNIT DRIVE NOTREADY TIMEOUT CRC SEEK SECTOR RFAULT WFAULT GEN INVALID
constexpr Errors kListingForOutput  = {76,   76,   0,     0,      0,    75,     7,     7,       0,       0,        70,      68,     68,   71,      57,     57, 57,  57,    57,    57,    57, 0};
#endif
// Without the current directory a relative name cannot be made into a full path.
constexpr Errors kNoCurrentDirectory = [] {
  Errors errors{};
  errors.fill(68);
  return errors;
}();

// What the files look like when the scenario starts.
enum class Scenario {
  kAppend,      // a long input; an output file whose old text ends in 0x1A filler
  kCreate,      // the same input; no output file
  kEmptyInput,  // an empty input (deleted by the run); no output file
};

// What the output file must hold after a run that ended with an error; a run that goes on
// writes every line.
enum class Output {
  kAsBefore,    // untouched (still absent when it was)
  kLeftEmpty,   // created, nothing written
  kLinesRead,   // the context lines of every input line read before the failure
  kReached,     // its old bytes and the first bytes of the new lines, as many as the system took
  kAll,         // every context line
};

constexpr int kLast = 0;  // the last such call of an undisturbed run

// The host of the threaded runs reads with four threads: the input's three blocks go to three
// workers.
constexpr int kReaders = 4;

struct Site {
  const char* place;
  Scenario scenario;
  FileCall call;
  const char* file;
  int nth;
  const Errors* errors;
  Output output;
};

const Site kSites[] = {
    {"look at the output's name: its directory", Scenario::kAppend, FileCall::kCurrentDirectory, "", 1, &kGoesOn, Output::kAsBefore},
    {"the input's directory", Scenario::kAppend, FileCall::kCurrentDirectory, "", 2, &kNoCurrentDirectory, Output::kAsBefore},
    {"the output's directory", Scenario::kAppend, FileCall::kCurrentDirectory, "", kLast, &kNoCurrentDirectory, Output::kAsBefore},
    {"open the input", Scenario::kAppend, FileCall::kOpen, "IN.TXT", 1, &kOpenInput, Output::kAsBefore},
    {"open the input: what it is", Scenario::kAppend, FileCall::kStatusOf, "IN.TXT", 1, &kOpenInput, Output::kAsBefore},
    {"length: where the input stands", Scenario::kAppend, FileCall::kSeek, "IN.TXT", 1, &kTransfer, Output::kAsBefore},
    {"length: the input's end", Scenario::kAppend, FileCall::kSeek, "IN.TXT", 2, &kTransfer, Output::kAsBefore},
    {"length: back to the start", Scenario::kAppend, FileCall::kSeek, "IN.TXT", kLast, &kTransfer, Output::kAsBefore},
    {"open the output", Scenario::kAppend, FileCall::kOpen, "OUT.TXT", 1, &kOpenOutput, Output::kAsBefore},
    {"open the output: what it is", Scenario::kAppend, FileCall::kStatusOf, "OUT.TXT", 1, &kReopenCreated, Output::kAsBefore},
    {"hold the output against other writers", Scenario::kAppend, FileCall::kLock, "OUT.TXT", 1, &kTransfer, Output::kAsBefore},
    {"appending: the output's end", Scenario::kAppend, FileCall::kSeek, "OUT.TXT", 1, &kTransfer, Output::kAsBefore},
    {"appending: the last 128 bytes", Scenario::kAppend, FileCall::kSeek, "OUT.TXT", 2, &kTransfer, Output::kAsBefore},
    {"appending: reading them", Scenario::kAppend, FileCall::kRead, "OUT.TXT", 1, &kTransfer, Output::kAsBefore},
    {"appending: to the 0x1A", Scenario::kAppend, FileCall::kSeek, "OUT.TXT", kLast, &kTransfer, Output::kAsBefore},
    {"scan: the first read", Scenario::kAppend, FileCall::kRead, "IN.TXT", 1, &kTransfer, Output::kLinesRead},
    {"scan: a later read", Scenario::kAppend, FileCall::kRead, "IN.TXT", 2, &kTransfer, Output::kLinesRead},
    {"scan: the read that meets the end", Scenario::kAppend, FileCall::kRead, "IN.TXT", kLast, &kTransfer, Output::kLinesRead},
    {"scan: a full buffer written", Scenario::kAppend, FileCall::kWrite, "OUT.TXT", 1, &kWrite, Output::kReached},
    {"scan: a later full buffer written", Scenario::kAppend, FileCall::kWrite, "OUT.TXT", 2, &kWrite, Output::kReached},
    {"close: the last buffer written", Scenario::kAppend, FileCall::kWrite, "OUT.TXT", kLast, &kWrite, Output::kReached},
    {"close: the output", Scenario::kAppend, FileCall::kClose, "OUT.TXT", 1, &kTransfer, Output::kAll},
    {"close: the input", Scenario::kAppend, FileCall::kClose, "IN.TXT", 1, &kTransfer, Output::kAll},
    {"open the output that is not there", Scenario::kCreate, FileCall::kOpen, "OUT.TXT", 1, &kOpenMissingOutput, Output::kAsBefore},
    {"look at the output's name", Scenario::kCreate, FileCall::kListDirectory, "", 1, &kGoesOn, Output::kAll},
    {"look for the output's name", Scenario::kCreate, FileCall::kListDirectory, "", 2, &kListingForOutput, Output::kAsBefore},
    {"create the output", Scenario::kCreate, FileCall::kCreate, "OUT.TXT", 1, &kCreateOutput, Output::kAsBefore},
    {"close the new output", Scenario::kCreate, FileCall::kClose, "OUT.TXT", 1, &kTransfer, Output::kLeftEmpty},
    {"open the new output", Scenario::kCreate, FileCall::kOpen, "OUT.TXT", 2, &kReopenCreated, Output::kLeftEmpty},
    {"close: the new output", Scenario::kCreate, FileCall::kClose, "OUT.TXT", kLast, &kTransfer, Output::kAll},
    {"empty input: look at the output's name", Scenario::kEmptyInput, FileCall::kListDirectory, "", 1, &kGoesOn, Output::kAsBefore},
    {"empty input: the read that finds it empty", Scenario::kEmptyInput, FileCall::kRead, "IN.TXT", 1, &kTransfer, Output::kAsBefore},
    {"empty input: close it", Scenario::kEmptyInput, FileCall::kClose, "IN.TXT", 1, &kTransfer, Output::kAsBefore},
    {"empty input: delete it", Scenario::kEmptyInput, FileCall::kRemove, "IN.TXT", 1, &kDelete, Output::kAsBefore},
    // Made only when the host lets several threads read: the size tells the scan how many
    // blocks there are, and without it the scan plans for as many workers as it may have.
    {"the scan on threads: the input's size", Scenario::kAppend, FileCall::kStatusOf, "IN.TXT", 2, &kGoesOn, Output::kAll},
};

// The input: lines of 64 bytes with CR LF, each holding the key once at an odd position, more
// than fit one read or one written buffer. A read of any power-of-two size therefore ends at a
// line end, and every line read gives one context line.
constexpr size_t kLineBytes = 64;
constexpr size_t kLines = 4200;
const std::string kOldOutput = "old line\r\n\x1a\x1a\x1a";

std::string InputLine(size_t index) {
  std::string line = "line " + std::to_string(index) + " ";
  if (line.size() % 2 == 1) line += ' ';  // the key starts at an odd byte
  line += "\xb0\xa1";
  line.resize(kLineBytes - 2, '.');
  return line + "\r\n";
}

std::string ContextLines(size_t count) {
  std::string lines;
  for (size_t i = 0; i < count; ++i) {
    std::string padded = std::string(36, ' ') + InputLine(i).substr(0, kLineBytes - 2) + std::string(36, ' ');
    lines += padded.substr(padded.find("\xb0\xa1") - 36, 80) + "\r\n";
  }
  return lines;
}

// The old output with `text` appended: written over its old text from the first 0x1A on.
std::string Appended(const std::string& old, const std::string& text) {
  std::string result = old;
  size_t start = std::min(old.find('\x1a'), old.size());
  result.resize(std::max(old.size(), start + text.size()));
  result.replace(start, text.size(), text);
  return result;
}

// How a run ended.
struct Outcome {
  int exit_code = -1;
  std::string reports;  // what went to standard output
  std::vector<FaultyHost::Call> calls;
  size_t read_from_input = 0;
  size_t written_to_output = 0;
  bool all_closed = false;
  bool terminal_restored = false;
  std::optional<std::string> output;  // what OUT.TXT holds; nothing when it is not there
  bool input_left = false;            // IN.TXT is still there
  int threads_started = 0;
  int reads_on_workers = 0;  // positioned reads from threads other than the test's
};

class FaultMatrix : public ::testing::Test {
 protected:
  void SetUp() override {
    for (size_t i = 0; i < kLines; ++i) input_ += InputLine(i);
  }

  void Prepare(Scenario scenario) {
    for (const char* name : {"IN.TXT", "OUT.TXT"}) std::remove(dir_.Path(name).c_str());
    dir_.Write("IN.TXT", scenario == Scenario::kEmptyInput ? "" : input_);
    if (scenario == Scenario::kAppend) dir_.Write("OUT.TXT", kOldOutput);
  }

  // A run on a terminal, so that the key wait and putting the terminal back are exercised.

  Outcome Run(Scenario scenario, FakeHost& fake, FaultyHost& host, const char* command_tail = kCommandTail) {
    Prepare(scenario);
    fake.command_tail = command_tail;
    fake.stdin_is_terminal = fake.stdout_is_terminal = fake.has_display = true;
    Outcome outcome;
    {
      Runtime runtime(host);
      outcome.exit_code = testing::RunWholeTool(runtime);
      outcome.all_closed = host.open_descriptors().empty();
    }
    outcome.reports = fake.stdout_bytes;
    outcome.calls = host.calls();
    outcome.read_from_input = host.BytesRead("IN.TXT");
    outcome.written_to_output = host.BytesWritten("OUT.TXT");
    outcome.terminal_restored = !fake.raw && !fake.display_taken;
    if (dir_.Exists("OUT.TXT")) outcome.output = dir_.Read("OUT.TXT");
    outcome.input_left = dir_.Exists("IN.TXT");
    outcome.threads_started = host.threads_started();
    outcome.reads_on_workers = host.reads_on_other_threads();
    return outcome;
  }

  // A run on a host with `readers` readers, with the faults that `arm` sets.
  template <class ArmFaults>
  Outcome RunOn(int readers, Scenario scenario, ArmFaults&& arm, const char* command_tail = kCommandTail) {
    FakeHost fake;
    fake.concurrent_readers = readers;
    FaultyHost host(fake);
    arm(host);
    return Run(scenario, fake, host, command_tail);
  }
  Outcome RunOn(int readers, Scenario scenario) {
    return RunOn(readers, scenario, [](FaultyHost&) {});
  }

  const std::vector<FaultyHost::Call>& CleanCalls(Scenario scenario, int readers = 1) {
    auto found = clean_calls_.find({scenario, readers});
    if (found != clean_calls_.end()) return found->second;
    return clean_calls_[{scenario, readers}] = RunOn(readers, scenario).calls;
  }

  // Arms the fault of the `nth` call of its kind on `file`, as the run on one thread makes it.
  // On threads the input is read by positioned reads: a read of it fails as the reads of the
  // same bytes do there, wherever they start at the offset where that read started.
  void Arm(FaultyHost& host, Scenario scenario, FileCall call, const char* file, int nth, int error, bool threaded) {
    if (!threaded || call != FileCall::kRead || std::string(file) != "IN.TXT") {
      host.Fail(call, error, file, nth);
      return;
    }
    int seen = 0;
    for (const auto& made : CleanCalls(scenario)) {
      if (made.call == call && made.name.find(file) != std::string::npos && ++seen == nth) {
        host.FailReadsAt(made.offset, error, file);
        return;
      }
    }
    ADD_FAILURE() << "no read #" << nth << " of " << file;
  }

  // Which call of its kind on the file `site` names, counted in an undisturbed run.
  int Ordinal(const Site& site) {
    if (site.nth != kLast) return site.nth;
    int count = 0;
    for (const auto& call : CleanCalls(site.scenario)) {
      count += call.call == site.call && call.name.find(site.file) != std::string::npos;
    }
    return count;
  }

  std::string ExpectedOutput(Output output, Scenario scenario, const Outcome& run) {
    std::string old = scenario == Scenario::kAppend ? kOldOutput : "";
    switch (output) {
      case Output::kAsBefore:
        return old;
      case Output::kLeftEmpty:
        return "";
      case Output::kLinesRead:
        return Appended(old, ContextLines(run.read_from_input / kLineBytes));
      case Output::kReached:
        return Appended(old, ContextLines(kLines).substr(0, run.written_to_output));
      case Output::kAll:
        return Appended(old, ContextLines(kLines));
    }
    return {};
  }

  static constexpr const char* kCommandTail = "IN.TXT OUT.TXT B0A1";
  ScratchDir dir_;
  std::string input_;
  std::map<std::pair<Scenario, int>, std::vector<FaultyHost::Call>> clean_calls_;
};

// An output file by its size and the last line it holds.
std::string Described(const std::optional<std::string>& output) {
  if (!output) return "none";
  size_t last = output->rfind("line ", output->size() > 2 ? output->size() - 2 : 0);
  return std::to_string(output->size()) + " bytes, ending in \"" +
         (last == std::string::npos ? *output : output->substr(last, 9)) + "\"";
}

// The run on threads ends as the run on one thread did: the same reports and exit code, the
// same bytes in the output, every file closed and the terminal put back.
void ExpectTheSameEnd(const Outcome& threaded, const Outcome& one) {
  EXPECT_EQ(threaded.exit_code, one.exit_code);
  EXPECT_EQ(threaded.reports, one.reports);
  EXPECT_TRUE(threaded.output == one.output) << "the output on threads: " << Described(threaded.output)
                                             << "; on one thread: " << Described(one.output);
  EXPECT_EQ(threaded.input_left, one.input_left);
  EXPECT_TRUE(threaded.all_closed);
  EXPECT_TRUE(threaded.terminal_restored);
}

// The same, and its workers ran when the run came to scan the input; none started otherwise.
void ExpectTheSameOnThreads(const Outcome& threaded, const Outcome& one, bool scanned) {
  ExpectTheSameEnd(threaded, one);
  if (scanned) {
    EXPECT_GE(threaded.threads_started, 2);
    EXPECT_GT(threaded.reads_on_workers, 0);
  } else {
    EXPECT_EQ(threaded.threads_started, 0);
  }
}

// Whether a run that ends with `output` came to scan a text of several blocks.
bool Scanned(Scenario scenario, Output output) {
  return scenario != Scenario::kEmptyInput &&
         (output == Output::kAll || output == Output::kLinesRead || output == Output::kReached);
}

size_t CountReports(const std::string& out) {
  size_t count = 0;
  for (size_t at = out.find(" in module "); at != std::string::npos; at = out.find(" in module ", at + 1)) ++count;
  return count;
}

TEST_F(FaultMatrix, UndisturbedRunsEndNormally) {
  for (Scenario scenario : {Scenario::kAppend, Scenario::kCreate, Scenario::kEmptyInput}) {
    Outcome run = RunOn(1, scenario);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.all_closed);
    EXPECT_EQ(CountReports(run.reports), 0u);
    if (scenario != Scenario::kEmptyInput) {
      EXPECT_EQ(dir_.Read("OUT.TXT"), ExpectedOutput(Output::kAll, scenario, run));
    }
    EXPECT_EQ(run.threads_started, 0);
    // On threads: a worker for each block of the input, none for the empty one.
    Outcome threaded = RunOn(kReaders, scenario);
    ExpectTheSameOnThreads(threaded, run, scenario != Scenario::kEmptyInput);
    EXPECT_EQ(threaded.threads_started, scenario == Scenario::kEmptyInput ? 0 : 3);
  }
}

// On threads as on one thread; the positioned reads of the input there are the rows of its
// reads in order, which fail where those reads start.
TEST_F(FaultMatrix, EveryFileCallOfARunHasItsRows) {
  for (auto [scenario, readers] : {std::pair{Scenario::kAppend, 1}, {Scenario::kCreate, 1}, {Scenario::kEmptyInput, 1},
                                   {Scenario::kAppend, kReaders}, {Scenario::kCreate, kReaders},
                                   {Scenario::kEmptyInput, kReaders}}) {
    std::map<std::pair<FileCall, std::string>, int> seen;
    for (const auto& call : CleanCalls(scenario, readers)) {
      // Looking at what a name leads to is not in the matrix: a look that fails makes the name
      // count as absent (or as not read-only), and the call that follows meets the real refusal.
      if (call.call == FileCall::kStatus || call.call == FileCall::kLinkStatus) continue;
      if (call.call == FileCall::kReadAt) continue;
      std::string file = call.call == FileCall::kListDirectory ? "" : call.name.substr(call.name.rfind('/') + 1);
      int ordinal = ++seen[{call.call, file}];
      bool covered = false;
      for (const Site& site : kSites) {
        // A call that the appending run makes as well stands for it.
        bool same_scenario = site.scenario == scenario || site.scenario == Scenario::kAppend;
        if (!same_scenario || site.call != call.call || file != site.file) continue;
        int nth = Ordinal(site);
        // Calls between the second and the last of their kind stand for each other.
        covered = covered || nth == ordinal || (site.nth == 2 && ordinal > 2);
      }
      EXPECT_TRUE(covered) << "no row for call " << static_cast<int>(call.call) << " #" << ordinal << " on " << file
                           << " in scenario " << static_cast<int>(scenario) << " with " << readers << " readers";
    }
  }
}

TEST_F(FaultMatrix, EachCallFailingOnceEndsWithItsReport) {
  for (const Site& site : kSites) {
    int nth = Ordinal(site);
    for (size_t e = 0; e < kSystemErrors.size(); ++e) {
      SCOPED_TRACE(std::string(site.place) + ", system error " + std::to_string(kSystemErrors[e]));
      auto arm = [&](bool threaded) {
        return [&, threaded](FaultyHost& host) {
          Arm(host, site.scenario, site.call, site.file, nth, kSystemErrors[e], threaded);
        };
      };
      Outcome run = RunOn(1, site.scenario, arm(false));
      int error = (*site.errors)[e];
      ASSERT_EQ(run.exit_code, error);
      EXPECT_EQ(CountReports(run.reports), error == 0 ? 0u : 1u);
      if (error != 0) {
        std::string report = "\r\n" + std::string(LookUpMessage(ErrorMessageNumber(error))) + " in module VARNO1IN at address ";
        EXPECT_NE(run.reports.find(report), std::string::npos) << run.reports;
      }
      EXPECT_TRUE(run.all_closed);
      EXPECT_TRUE(run.terminal_restored);
      // A run that goes on writes every line; an empty input is deleted and nothing written.
      bool empty_input = site.scenario == Scenario::kEmptyInput;
      Output output = error == 0 && !empty_input ? Output::kAll : site.output;
      if (output == Output::kAsBefore && site.scenario != Scenario::kAppend) {
        EXPECT_FALSE(dir_.Exists("OUT.TXT"));
      } else {
        EXPECT_EQ(dir_.Read("OUT.TXT"), ExpectedOutput(output, site.scenario, run));
      }
      // A failure while the empty input is closed or deleted leaves it in place.
      if (empty_input) {
        EXPECT_EQ(dir_.Exists("IN.TXT"), error != 0);
      }
      SCOPED_TRACE("on threads");
      ExpectTheSameOnThreads(RunOn(kReaders, site.scenario, arm(true)), run, Scanned(site.scenario, output));
    }
  }
}

// The disk fills: the system takes only part of a buffer. What it took stays in the file,
// the rest of that buffer is lost, and the run ends with "Disk full".
TEST_F(FaultMatrix, ShortWritesKeepWhatTheSystemTook) {
  struct Case {
    const char* place;
    int nth;
    size_t taken;
  };
  const Case cases[] = {
      {"a full buffer, nothing taken", 1, 0},
      {"a full buffer, part taken", 1, 1000},
      {"the last buffer, part taken", kLast, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Site site{c.place, Scenario::kAppend, FileCall::kWrite, "OUT.TXT", c.nth, &kWrite, Output::kReached};
    auto arm = [&](FaultyHost& host) { host.ShortWrite(c.taken, "OUT.TXT", Ordinal(site)); };
    Outcome run = RunOn(1, Scenario::kAppend, arm);
    EXPECT_EQ(run.exit_code, kDiskFull);
    EXPECT_EQ(CountReports(run.reports), 1u);
    EXPECT_TRUE(run.all_closed);
    EXPECT_TRUE(run.terminal_restored);
    EXPECT_EQ(dir_.Read("OUT.TXT"), ExpectedOutput(Output::kReached, Scenario::kAppend, run));
    SCOPED_TRACE("on threads");
    ExpectTheSameOnThreads(RunOn(kReaders, Scenario::kAppend, arm), run, true);
  }
}

// The one further report the common end allows: closing a file fails while the end of a run
// that already failed closes what is open. The closing goes on with the other file, and the
// last report's number is the exit code.
TEST_F(FaultMatrix, AFailingCloseAtTheEndReportsOnceMore) {
  struct Case {
    const char* place;
    FileCall first_call;
    const char* first_file;
    int first_error;
    const char* closing_file;
    int closing_error;
    int exit_code;  // the closing's error
    Output output;
  };
  const Case cases[] = {
      {"a read fails, then closing the output", FileCall::kRead, "IN.TXT", kHardwareFault, "OUT.TXT", kHardwareFault,
       kDeviceIoError, Output::kLinesRead},
      {"a read fails, then closing the input", FileCall::kRead, "IN.TXT", kHardwareFault, "IN.TXT", kWriteProtected,
       kPermissionDenied, Output::kLinesRead},
      {"the output's end cannot be found, then closing the input", FileCall::kSeek, "OUT.TXT", kUnknownRefusal, "IN.TXT",
       kNoRoom, kPathFileAccessError, Output::kAsBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    auto arm = [&](bool threaded) {
      return [&, threaded](FaultyHost& host) {
        Arm(host, Scenario::kAppend, c.first_call, c.first_file, 1, c.first_error, threaded);
        host.Fail(FileCall::kClose, c.closing_error, c.closing_file);
      };
    };
    Outcome run = RunOn(1, Scenario::kAppend, arm(false));
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(CountReports(run.reports), 2u);
    EXPECT_TRUE(run.all_closed);
    EXPECT_TRUE(run.terminal_restored);
    EXPECT_EQ(dir_.Read("OUT.TXT"), ExpectedOutput(c.output, Scenario::kAppend, run));
    SCOPED_TRACE("on threads");
    ExpectTheSameOnThreads(RunOn(kReaders, Scenario::kAppend, arm(true)), run, Scanned(Scenario::kAppend, c.output));
  }
}

// Standard output that takes nothing (a closed pipe, a full disk): the tool does not examine
// what becomes of the bytes it writes there.
class MuteHost : public FakeHost {
 public:
  void WriteStdout(std::string_view) override {}
};

// The terminal side: the keyboard may go away (end of input, hang-up) and standard output may
// refuse its bytes. The keyboard is gone in every run above as well, when the key wait after
// the report reads a key.
TEST_F(FaultMatrix, TerminalFaultsEndAsTheyMust) {
  struct Case {
    const char* place;
    const char* command_tail;
    bool mute;
    int exit_code;
    Output output;
  };
  const Case cases[] = {
      {"the keyboard is gone at the prompt", "IN.TXT OUT.TXT", false, kInputPastEndOfFile, Output::kAsBefore},
      {"standard output refuses every byte", "IN.TXT OUT.TXT B0A1", true, 0, Output::kAll},
      {"standard output refuses the report", "MISSING.TXT OUT.TXT B0A1", true, kFileNotFound, Output::kAsBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    auto run_on = [&](int readers) {
      std::unique_ptr<FakeHost> fake = c.mute ? std::make_unique<MuteHost>() : std::make_unique<FakeHost>();
      fake->concurrent_readers = readers;
      FaultyHost host(*fake);
      return Run(Scenario::kAppend, *fake, host, c.command_tail);
    };
    Outcome run = run_on(1);
    EXPECT_EQ(run.exit_code, c.exit_code);
    if (!c.mute) {
      EXPECT_EQ(CountReports(run.reports), c.exit_code == 0 ? 0u : 1u);
    }
    EXPECT_TRUE(run.all_closed);
    EXPECT_TRUE(run.terminal_restored);
    EXPECT_EQ(dir_.Read("OUT.TXT"), ExpectedOutput(c.output, Scenario::kAppend, run));
    SCOPED_TRACE("on threads");
    ExpectTheSameOnThreads(run_on(kReaders), run, c.output == Output::kAll);
  }
}

// A system without room for every worker: from the `refused`-th thread start on, none starts.
// The scan goes on with the workers that did, or in order on the calling thread when fewer
// than two did, and ends as on one thread, with every block readable or with the second one
// unreadable.
TEST_F(FaultMatrix, ThreadsThatCannotStartLeaveTheScanToFewer) {
  for (bool unreadable : {false, true}) {
    auto arm_read = [&](bool threaded) {
      return [&, threaded](FaultyHost& host) {
        if (unreadable) Arm(host, Scenario::kAppend, FileCall::kRead, "IN.TXT", 2, kHardwareFault, threaded);
      };
    };
    Outcome one = RunOn(1, Scenario::kAppend, arm_read(false));
    EXPECT_EQ(one.exit_code, unreadable ? kDeviceIoError : 0);
    for (int refused : {1, 2, 3}) {
      SCOPED_TRACE("threads refused from start " + std::to_string(refused) + (unreadable ? ", a block unreadable" : ""));
      Outcome threaded = RunOn(kReaders, Scenario::kAppend, [&](FaultyHost& host) {
        arm_read(true)(host);
        host.RefuseThreadsFrom(refused);
      });
      EXPECT_EQ(threaded.threads_started, refused - 1);
      if (refused > 2) {
        EXPECT_GT(threaded.reads_on_workers, 0);
      }
      ExpectTheSameEnd(threaded, one);
    }
  }
}

// Names written in other letters than the files have are found by listing the directory.
// When the listing cannot be read, the refusal decides (kListingForInput): a name taken as
// written is then not found as the input, and as the output is a new file of that name beside
// the old one, which stays as it was. The first listing is the look at the output's name for a
// FIFO, which then finds none.
TEST_F(FaultMatrix, UnreadableListingsEndTheRunOrTakeTheNameAsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "the system finds names in other letters itself: no listing is read";
#else
  for (size_t e = 0; e < kSystemErrors.size(); ++e) {
    int error = kSystemErrors[e];
    SCOPED_TRACE("system error " + std::to_string(error));
    for (int nth : {1, 2, 3}) {
      std::remove(dir_.Path("OUT.TXT").c_str());
      dir_.Write("in.txt", input_);
      dir_.Write("out.txt", kOldOutput);
      FakeHost fake;
      FaultyHost host(fake);
      host.Fail(FileCall::kListDirectory, error, "", nth);
      int exit_code = testing::RunWholeTool(host, fake, "IN.TXT OUT.TXT B0A1");
      EXPECT_TRUE(host.open_descriptors().empty());
      if (nth == 1) {
        EXPECT_EQ(exit_code, 0);
        EXPECT_EQ(dir_.Read("out.txt"), Appended(kOldOutput, ContextLines(kLines)));
        continue;
      }
      EXPECT_EQ(dir_.Read("out.txt"), kOldOutput);
      int expected = nth == 2 ? kListingForInput[e] : kListingForOutput[e];
      EXPECT_EQ(exit_code, expected);
      if (expected != 0) {
        EXPECT_FALSE(dir_.Exists("OUT.TXT"));
      } else {
        EXPECT_EQ(dir_.Read("OUT.TXT"), ContextLines(kLines));
      }
    }
  }
#endif
}

}  // namespace
}  // namespace varno1
