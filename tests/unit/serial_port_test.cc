// Setting a port up, on a pseudo-terminal made for the test (no real port is touched). A
// pseudo-terminal keeps the speed, the stop bits and the raw transfer; parity and data bits
// are a real port's business and are not looked at here.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>

#include "host/posix/posix_host.h"

namespace varno1::host {
namespace {

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    port = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
  }
  void TearDown() override {
    if (port >= 0) close(port);
    if (master >= 0) close(master);
  }

  PosixHost host{0, nullptr};
  int master = -1;
  int port = -1;
};

TEST_F(PseudoTerminal, OptionsBecomeTheLineSettingsInRawTransfer) {
  ASSERT_TRUE(host.ConfigureSerial(port, "9600,O,8,2").ok());
  struct termios settings {};
  ASSERT_EQ(tcgetattr(port, &settings), 0);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));
  EXPECT_TRUE(settings.c_cflag & CSTOPB);
  EXPECT_FALSE(settings.c_lflag & (ICANON | ECHO));  // raw: nothing translated or echoed
  EXPECT_EQ(settings.c_cc[VMIN], 0);                  // a silent port ends its data
}

TEST_F(PseudoTerminal, DefaultsAreThreeHundredAndOneStopBit) {
  ASSERT_TRUE(host.ConfigureSerial(port, "").ok());
  struct termios settings {};
  ASSERT_EQ(tcgetattr(port, &settings), 0);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B300));
  EXPECT_FALSE(settings.c_cflag & CSTOPB);
}

TEST_F(PseudoTerminal, OptionsThePortCannotTakeAreRefused) {
  EXPECT_EQ(host.ConfigureSerial(port, "12345").error, host::SystemError::Posix(EINVAL));
  EXPECT_EQ(host.ConfigureSerial(port, "9600,Q").error, host::SystemError::Posix(EINVAL));
}

}  // namespace
}  // namespace varno1::host
