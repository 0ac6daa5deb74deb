// zoderarodev on a machine where a mount has stopped answering (tests/support/HangFsMount.h):
// a hung drive that is not searched never holds the run up, and Ctrl+C ends a search of one
// while a reader is still blocked in it.

#include <signal.h>

#include <fstream>

#include "CliFixture.h"
#include "support/HangFsMount.h"

namespace {

using clitest::CliTest;
using namespace std::chrono_literals;

TEST_F(CliTest, AHungDriveThatIsNotSearchedDoesNotHoldTheRunUp) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  std::ofstream(side.path("system/drives.map"))
      << "C: " << drive.root().string() << " fixed\nD: " << mount << " remote\n";
  drive.file("old.tmp", 10);

  constexpr int kRan = 0, kToolNotEnded = 1;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    std::ofstream(control) << "on";
    const pid_t tool = start({"clean", "C:", "--mask", "*.tmp"});
    const int status = tool ? testsupport::WaitOrKill(tool, 30s) : -1;
    std::ofstream(side.path("status")) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return status == -1 ? kToolNotEnded : kRan;
  });
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(result, kRan) << "zoderarodev waited on the hung drive";
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the run never met the hang";
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "0") << clitest::ReadAll(side.path("err"));
  EXPECT_NE(clitest::ReadAll(side.path("out")).find("old.tmp"), std::string::npos);
}

// Whether a thread of `pid` waits in the FUSE file system for an answer.
bool BlockedInFuse(pid_t pid) {
  std::error_code error;
  for (auto it =
           std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error);
       it != std::filesystem::directory_iterator(); it.increment(error))
    if (clitest::ReadAll(it->path() / "wchan").find("request_wait_answer") != std::string::npos)
      return true;
  return false;
}

// Whether the main thread of `pid` has ended: the process is a zombie (its other threads may
// still be blocked) or gone.
bool MainThreadEnded(pid_t pid) {
  const std::string stat = clitest::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] == 'Z' ||
         stat[end + 2] == 'X';
}

// Waits up to 30 s for `condition`.
template <class Condition>
bool Within30s(Condition condition) {
  for (int i = 0; i < 3000; ++i, std::this_thread::sleep_for(10ms))
    if (condition()) return true;
  return false;
}

TEST_F(CliTest, CtrlCEndsASearchOfAHungDriveWhileAReaderIsBlocked) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  std::ofstream(side.path("system/drives.map"))
      << "C: " << drive.root().string() << " fixed\nD: " << mount << " remote\n";

  // An AddressSanitizer build checks for leaks at exit by stopping every thread first, and a
  // thread held in a FUSE request never stops: that check would hold the end, not the tool.
  moreVariables.push_back("ASAN_OPTIONS=detect_leaks=0");

  constexpr int kRan = 0, kNeverBlocked = 1, kNotEnded = 2, kHangGone = 3;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    // Only the share's folder "sub" stops answering: the drive itself is listed and searched.
    std::ofstream(control) << "/sub";
    const pid_t tool = start({"clean", "D:", "--mask", "*.txt"});
    if (!tool || !Within30s([&] { return BlockedInFuse(tool); })) {
      if (tool) testsupport::WaitOrKill(tool, 0s);
      return kNeverBlocked;
    }
    ::kill(tool, SIGINT);
    const bool ended = Within30s([&] { return MainThreadEnded(tool); });
    // Checked while the mount still blocks: only then is the hang lifted.
    const bool stillHung = std::filesystem::exists(control);
    ::unlink(control.c_str());
    const int status = testsupport::WaitOrKill(tool, 30s);
    std::ofstream(side.path("status")) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return !ended ? kNotEnded : !stillHung ? kHangGone : kRan;
  });
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(result, kRan) << clitest::ReadAll(side.path("err"));
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "130");
}

}  // namespace
