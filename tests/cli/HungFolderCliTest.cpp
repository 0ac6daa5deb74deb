// zoderarodev's checks of the folders it is given (--dir, --move) on a mount that stops
// answering (tests/support/HangFsMount.h): each refuses the folder as not answering instead
// of waiting on it.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "app/zoderarodev/CliMoveTarget.h"
#include "platform/fake/FakePlatform.h"
#include "support/HangFsMount.h"

namespace {

using clitest::CliTest;
using namespace std::chrono_literals;

std::string SkipReason(int result) {
  if (result == testsupport::kNoNamespace) return "no private mount namespace here";
  if (result == testsupport::kNoMount) return "mounting the FUSE file system refused";
  return {};
}

TEST_F(CliTest, AMoveFolderOrSearchedFolderThatDoesNotAnswerIsRefused) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  const std::string local = side.folder("target").string();
  const std::string report = side.path("report").string();
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    std::ofstream(control) << "on";
    platform::fake::FakeDrives drives;
    std::ofstream out(report);
    // The target, then the --dir folder it is compared with, on the hung mount.
    out << cli::MoveTargetRefusal(drives, mount + "/sub", "", 200ms) << '\n'
        << cli::MoveTargetRefusal(drives, local, mount + "/sub", 200ms) << '\n';
    return 0;
  });
  if (const std::string skip = SkipReason(result); !skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(result, 0);
  EXPECT_EQ(clitest::ReadAll(report), "the move folder does not answer: " + mount +
                                          "/sub\nfolder does not answer: " + mount + "/sub\n");
}

// Whether the main thread of `pid` has ended: the process is a zombie (a thread of it may
// still wait in the mount) or gone.
bool MainThreadEnded(pid_t pid) {
  const std::string stat = clitest::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] == 'Z' ||
         stat[end + 2] == 'X';
}

constexpr int kRan = 0, kNotEnded = 1;

class HungFolderCli : public CliTest {
 protected:
  // Runs zoderarodev with `arguments` while the whole mount at side/mnt hangs and waits up to
  // `limit` for its main thread to end; only then is the hang lifted. Its exit status goes to
  // side/status. kRan when it ended in time, kNotEnded when not, or why the mount could not be
  // made (SkipReason).
  int runWhileHung(const std::vector<std::string>& arguments, std::chrono::seconds limit) {
    return testsupport::RunWithHangFs(mount, control, [&] {
      std::ofstream(control) << "on";
      const auto started = std::chrono::steady_clock::now();
      const pid_t tool = start(arguments);
      bool ended = false;
      while (tool && !ended && std::chrono::steady_clock::now() - started < limit) {
        ended = MainThreadEnded(tool);
        if (!ended) std::this_thread::sleep_for(10ms);
      }
      ::unlink(control.c_str());  // only now: the process ends once its last thread does
      const int status = tool ? testsupport::WaitOrKill(tool, 30s) : -1;
      std::ofstream(side.path("status")) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      return ended ? kRan : kNotEnded;
    });
  }

  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
};

TEST_F(HungFolderCli, ADirFolderThatDoesNotAnswerEndsTheRunWithUsageStatus) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  // The thread left in the mount never stops for a leak check at exit.
  moreVariables.push_back("ASAN_OPTIONS=detect_leaks=0");
  const int result = runWhileHung({"clean", "--dir", mount + "/sub"}, 30s);
  if (const std::string skip = SkipReason(result); !skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(result, kRan) << "zoderarodev waited on the folder";
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "2");
  EXPECT_NE(clitest::ReadAll(side.path("err")).find("folder does not answer: " + mount + "/sub"),
            std::string::npos)
      << clitest::ReadAll(side.path("err"));
}

TEST_F(HungFolderCli, AKeptPathThatDoesNotAnswerCountsAsMissingAndTheSearchGoesOn) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  drive.file("junk.tmp", 1);
  moreVariables.push_back("ASAN_OPTIONS=detect_leaks=0");
  // One call deadline (10 s) for the one open of the list, with room for a slow machine; a
  // second open would wait as long again.
  const int result =
      runWhileHung({"clean", "C:", "--mask", "*.tmp", "--keep", mount + "/sub"}, 17s);
  if (const std::string skip = SkipReason(result); !skip.empty()) GTEST_SKIP() << skip;
  ASSERT_EQ(result, kRan) << "zoderarodev waited on the kept path more than once";
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "0");
  EXPECT_NE(clitest::ReadAll(side.path("out")).find("junk.tmp"), std::string::npos);
  EXPECT_NE(clitest::ReadAll(side.path("err")).find(mount + "/sub"), std::string::npos)
      << clitest::ReadAll(side.path("err"));
}

}  // namespace
