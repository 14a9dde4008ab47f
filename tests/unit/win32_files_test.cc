// Reading on Windows: what a read's failure means, and a pipe whose writer stays quiet, whose
// read a stop request cuts short.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "host/win32/win32_files.h"
#include "unit/bounded_thread.h"

namespace varno1::host {
namespace {

TEST(Win32Reads, FailuresAreTheEndOfTheDataACutOrARefusal) {
  struct Case {
    DWORD error;
    int64_t value;
    bool interrupted;
    SystemError refusal;
  } cases[] = {
      {0, 5, false, {}},
      {ERROR_HANDLE_EOF, 0, false, {}},
      {ERROR_BROKEN_PIPE, 0, false, {}},
      {ERROR_OPERATION_ABORTED, -1, true, SysResult::Interrupted().error},
      {ERROR_ACCESS_DENIED, -1, false, SystemError::Win32(ERROR_ACCESS_DENIED)},
  };
  for (const Case& c : cases) {
    SysResult result = ResultOfRead(c.error, 5);
    EXPECT_EQ(result.value, c.value) << "error " << c.error;
    EXPECT_EQ(result.interrupted(), c.interrupted) << "error " << c.error;
    EXPECT_EQ(result.error, c.refusal) << "error " << c.error;
  }
}

// The server end of a named pipe, which the tool's files open by name as a client would.
class QuietPipe {
 public:
  QuietPipe() {
    static int made = 0;
    name_ = "\\\\.\\pipe\\varno1-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
    server_ = CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                               nullptr);
  }
  ~QuietPipe() { CloseHandle(server_); }
  QuietPipe(const QuietPipe&) = delete;
  QuietPipe& operator=(const QuietPipe&) = delete;

  const std::string& name() const { return name_; }
  bool made() const { return server_ != INVALID_HANDLE_VALUE; }
  bool Connect() { return ConnectNamedPipe(server_, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED; }
  bool Write(const std::string& bytes) {
    DWORD written = 0;
    return ::WriteFile(server_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }

 private:
  std::string name_;
  HANDLE server_ = INVALID_HANDLE_VALUE;
};

// The request comes from another thread than the read's, as the control handler's does, while
// the read waits or just before it begins: either way the read comes back cut short, and once
// the request is taken the next read waits for data again. A read that is not cut short comes
// back, within the limit, with a byte written to it.
TEST(Win32Reads, QuietPipeIsCutShortByEitherRequestAndReadAgainOnceItIsTaken) {
  for (DWORD event : {CTRL_C_EVENT, CTRL_CLOSE_EVENT}) {
    Win32StopRequests stops;
    Win32Files files(stops);
    QuietPipe pipe;
    ASSERT_TRUE(pipe.made());
    SysResult opened = files.Open(pipe.name(), Access::kRead);
    ASSERT_TRUE(opened.ok()) << "error " << opened.error.number;
    int fd = static_cast<int>(opened.value);
    ASSERT_TRUE(pipe.Connect());
    uint8_t buffer[16];
    SysResult cut;
    testing::BoundedThread reader([&] { cut = files.Read(fd, buffer, sizeof buffer); });
    stops.Note(event);
    stops.CutWaitShort(4000);
    reader.Join("the read after the request", [&] { pipe.Write("X"); });
    EXPECT_TRUE(cut.interrupted()) << "event " << event << ": value " << cut.value << ", error " << cut.error.number;
    stops.Consume();
    ASSERT_TRUE(pipe.Write("AB"));
    SysResult read = files.Read(fd, buffer, sizeof buffer);
    ASSERT_TRUE(read.ok()) << "event " << event << ": error " << read.error.number;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(read.value)), "AB");
    EXPECT_TRUE(files.Close(fd).ok());
  }
}

}  // namespace
}  // namespace varno1::host
