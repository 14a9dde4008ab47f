// The tool's file steps when the system refuses: each refusal becomes its report at the step
// that met it, every descriptor is closed by the end of the run, and no file is damaged.
#include "tool/file_steps.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>

#include "tool/varno1.h"
#include "unit/faulty_host.h"
#include "unit/scratch_dir.h"
#include "unit/whole_run.h"

namespace varno1 {
namespace {

using testing::FakeHost;
using testing::FaultyHost;
using testing::FileCall;
using testing::RunEnded;
using testing::RunWholeTool;
using testing::ScratchDir;

struct FaultCase {
  const char* what;
  FileCall call;
  int error;
  std::string path;  // where the fault strikes; also which call, counted from 1
  int nth;
  bool output_exists;  // before the run
  bool scanned;        // the fault comes after the scan has started
  int exit_code;
  const char* message;
  const char* offset;
};

class FileStepFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  ScratchDir dir;
  FakeHost fake;
  FaultyHost host{fake};
};

TEST_P(FileStepFaults, EndWithTheirReportAndCloseEverything) {
  const FaultCase& c = GetParam();
  dir.Write("IN.TXT", "AB\r\n");
  if (c.output_exists) dir.Write("OUT.TXT", "old\r\n");
  host.Fail(c.call, c.error, c.path, c.nth);
  EXPECT_EQ(RunWholeTool(host, fake, "IN.TXT OUT.TXT 4E00"), c.exit_code);
  std::string report = std::string("\r\n") + c.message + " in module VARNO1IN at address 1A3F:" + c.offset + "\r\n";
  std::string progress = c.scanned ? "Processing... patience\r\n" : "";
  EXPECT_EQ(fake.stdout_bytes, "\r\nVARNO1IN IN.TXT OUT.TXT 4E00\r\n\r\n" + progress + report);
  EXPECT_TRUE(host.open_descriptors().empty());
  EXPECT_EQ(dir.Read("IN.TXT"), "AB\r\n");
  if (c.output_exists) {
    EXPECT_EQ(dir.Read("OUT.TXT"), "old\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileStepFaults,
    ::testing::Values(
        FaultCase{"InputBusy", FileCall::kOpen, ETXTBSY, "IN.TXT", 1, false, false, 70, "Permission denied", "008C"},
        FaultCase{"InputDenied", FileCall::kOpen, EACCES, "IN.TXT", 1, false, false, 75, "Path/File access error", "008C"},
        FaultCase{"NoFreeHandle", FileCall::kOpen, EMFILE, "IN.TXT", 1, false, false, 53, "File not found", "008C"},
        FaultCase{"InputUnreadable", FileCall::kOpen, EIO, "IN.TXT", 1, false, false, 57, "Device I/O error", "008C"},
        FaultCase{"DriveNotReady", FileCall::kOpen, ENOMEDIUM, "IN.TXT", 1, false, false, 71, "Disk not ready", "008C"},
        FaultCase{"UnknownMedium", FileCall::kOpen, EMEDIUMTYPE, "IN.TXT", 1, false, false, 72, "Disk-media error", "008C"},
        FaultCase{"UnknownUnit", FileCall::kOpen, ENODEV, "IN.TXT", 1, false, false, 68, "Device unavailable", "008C"},
        FaultCase{"NoRoomForARecord", FileCall::kStatusOf, ENOMEM, "IN.TXT", 1, false, false, 7, "Out of memory", "008C"},
        FaultCase{"LengthUnreadable", FileCall::kSeek, EIO, "IN.TXT", 1, false, false, 57, "Device I/O error", "00A1"},
        FaultCase{"OutputWriteProtected", FileCall::kCreate, EROFS, "OUT.TXT", 1, false, false, 70, "Permission denied", "0103"},
        FaultCase{"DirectoryFull", FileCall::kCreate, ENOSPC, "OUT.TXT", 1, false, false, 67, "Too many files", "0103"},
        FaultCase{"CreateDenied", FileCall::kCreate, EACCES, "OUT.TXT", 1, false, false, 75, "Path/File access error", "0103"},
        FaultCase{"OutputBusy", FileCall::kOpen, ETXTBSY, "OUT.TXT", 1, true, false, 70, "Permission denied", "0103"},
        FaultCase{"OutputUnreadable", FileCall::kOpen, EIO, "OUT.TXT", 1, true, false, 57, "Device I/O error", "0103"},
        FaultCase{"LookBackUnreadable", FileCall::kRead, EIO, "OUT.TXT", 1, true, false, 57, "Device I/O error", "0103"},
        FaultCase{"LookBackPositioning", FileCall::kSeek, ENOMEDIUM, "OUT.TXT", 2, true, false, 71, "Disk not ready", "0103"},
        FaultCase{"CloseFails", FileCall::kClose, EIO, "OUT.TXT", 1, true, true, 57, "Device I/O error", "0248"},
        FaultCase{"CloseOfInputFails", FileCall::kClose, EROFS, "IN.TXT", 1, true, true, 70, "Permission denied", "0248"}),
    [](const auto& info) { return std::string(info.param.what); });

// Only for writing: denied for reading and writing, taken for writing only: still refused.
TEST_F(FileStepFaults, OutputThatOpensForWritingOnlyIsRefusedAndClosed) {
  dir.Write("IN.TXT", "AB\r\n");
  dir.Write("OUT.TXT", "old\r\n");
  host.Fail(FileCall::kOpen, EACCES, "OUT.TXT");
  EXPECT_EQ(RunWholeTool(host, fake, "IN.TXT OUT.TXT 4E00"), 75);
  EXPECT_TRUE(host.open_descriptors().empty());
  EXPECT_EQ(dir.Read("OUT.TXT"), "old\r\n");
}

// The empty input is deleted only while its name still leads to the file that was measured.
TEST_F(FileStepFaults, EmptyInputReplacedBeforeItsDeletionIsNotDeleted) {
  dir.Write("IN.TXT", "");
  // Closing the input is the moment to put another file in its place.
  class Swapping : public FaultyHost {
   public:
    Swapping(FakeHost& fake, ScratchDir& d) : FaultyHost(fake), dir(d) {}
    host::SysResult CloseFile(int fd) override {
      host::SysResult closed = FaultyHost::CloseFile(fd);
      dir.Write("IN.NEW", "precious");
      std::rename(dir.Path("IN.NEW").c_str(), dir.Path("IN.TXT").c_str());
      return closed;
    }
    ScratchDir& dir;
  } swapping(fake, dir);
  EXPECT_EQ(testing::RunWholeTool(swapping, fake, "IN.TXT OUT.TXT 4E00"), 53);
  EXPECT_EQ(dir.Read("IN.TXT"), "precious");
}

}  // namespace
}  // namespace varno1
