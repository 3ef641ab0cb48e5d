// A closed port is left as it was found: free for the next program, with
// the settings it had.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/sim_fixture.h"

namespace pelikor::testing {
namespace {

// Runs body in a child process as an ordinary user (nobody when we are
// root, whose rights would hide the fault); true when it returned true.
::testing::AssertionResult AsOrdinaryUser(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child < 0) return ::testing::AssertionFailure() << "fork failed";
  if (child == 0) {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "child did not exit";
  if (WEXITSTATUS(status) == 2) return ::testing::AssertionSuccess() << "cannot drop privileges here";
  if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "failed as an ordinary user";
  return ::testing::AssertionSuccess();
}

TEST(PortRelease, OrdinaryUserOpensThePortAgainAfterClosingIt) {
  auto device = StartSim();
  ASSERT_TRUE(device);
  // The simulator keeps its end open throughout, as any emulator or socat link does.
  ASSERT_EQ(chmod(device->DevicePath().c_str(), 0666), 0);
  const std::string path = device->DevicePath();
  EXPECT_TRUE(AsOrdinaryUser([&] {
    for (int i = 0; i < 2; ++i) {
      DeviceLink link;
      if (!link.Connect(path)) return false;
      link.Disconnect();
    }
    TBlockSerial serial;
    if (!serial.Connect(path).ok()) return false;
    serial.Close();
    return serial.Connect(path).ok();
  }));
}

TEST(PortRelease, SettingsThePortHadArePutBackOnClose) {
  auto device = StartSim();
  ASSERT_TRUE(device);
  // Another tool's settings on the line: cooked, echoing, 9600 baud, 7 bits.
  UniqueFd other(open(device->DevicePath().c_str(), O_RDWR | O_NOCTTY));
  ASSERT_TRUE(other);
  termios before{};
  ASSERT_EQ(tcgetattr(other.get(), &before), 0);
  before.c_lflag |= ICANON | ECHO;
  before.c_cflag = (before.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7;
  cfsetispeed(&before, B9600);
  cfsetospeed(&before, B9600);
  ASSERT_EQ(tcsetattr(other.get(), TCSANOW, &before), 0);
  ASSERT_EQ(tcgetattr(other.get(), &before), 0);

  TBlockSerial serial;
  ASSERT_TRUE(serial.Connect(device->DevicePath()).ok());
  ASSERT_TRUE(serial.Config(kDeviceLineSettings).ok());
  termios during{};
  ASSERT_EQ(tcgetattr(other.get(), &during), 0);
  EXPECT_EQ(during.c_lflag & ICANON, 0u);  // ours while we hold it
  EXPECT_NE(during.c_cflag & HUPCL, 0u);   // the lines drop if we die holding it
  serial.Close();

  termios after{};
  ASSERT_EQ(tcgetattr(other.get(), &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(PortRelease, RefusedOpenLeavesTheHolderExclusiveAndTakesNothing) {
  auto device = StartSim();
  ASSERT_TRUE(device);
  ASSERT_EQ(chmod(device->DevicePath().c_str(), 0666), 0);
  const std::string path = device->DevicePath();
  TBlockSerial holder;
  ASSERT_TRUE(holder.Connect(path).ok());
  TBlockSerial second;
  EXPECT_EQ(second.Connect(path).code, SerialErrc::kPortBusy);
  // The refused open did not clear the holder's exclusivity.
  EXPECT_TRUE(AsOrdinaryUser([&] {
    TBlockSerial third;
    return third.Connect(path).code == SerialErrc::kPortBusy;
  }));
  holder.Close();
  // Nor did it take anything that outlived it.
  EXPECT_TRUE(second.Connect(path).ok());
}

}  // namespace
}  // namespace pelikor::testing
