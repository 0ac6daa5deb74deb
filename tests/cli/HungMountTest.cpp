// zoderarodev on a machine where a mount has stopped answering (tests/support/HangFsMount.h):
// a hung drive that is not searched never holds the run up.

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

}  // namespace
