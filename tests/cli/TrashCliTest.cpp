// zoderarodev --trash on real trees: the trash tools list what it trashed under the original
// paths and restore it byte for byte; a file whose file system has no usable trash fails with
// the reason and stays where it is.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"
#include "support/ChildRun.h"
#include "support/TrashCli.h"

namespace {

using clitest::CliTest;
using clitest::Outcome;
using clitest::ReadAll;
namespace fs = std::filesystem;

// Each run's HOME and XDG_DATA_HOME point at folders under side, so the home trash lands in
// data/Trash where the tests can look into it and clear it.
class TrashCliTest : public CliTest {
 protected:
  // Kept as fields because trashcli::List and trashcli::Restore need the same two folders the runs
  // were given.
  std::string home, data;
  void SetUp() override {
    CliTest::SetUp();
    home = side.folder("home").string();
    data = side.folder("data").string();
    // Set after CliTest::SetUp, once side exists to hold the two folders.
    moreVariables = {"HOME=" + home, "XDG_DATA_HOME=" + data};
  }
};

TEST_F(TrashCliTest, TrashedRowsAreListedAndRestoredByteIdentical) {
  NEEDS_TRASH_CLI();
  const fs::path first = drive.file("a/old report.bak", 300), second = drive.file("b/x.bak", 7);
  const std::string firstContent = ReadAll(first), secondContent = ReadAll(second);
  const Outcome outcome = run({"clean", "C:", "--trash", "--quiet"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));

  const std::string listed = trashcli::List(home, data);
  EXPECT_NE(listed.find(first.string()), std::string::npos) << listed;
  EXPECT_NE(listed.find(second.string()), std::string::npos) << listed;
  // Restored by original path. Both trash subfolders must then be empty, so each restore takes the
  // file and its info record.
  trashcli::Restore(home, data, first.string());
  trashcli::Restore(home, data, second.string());
  EXPECT_EQ(ReadAll(first), firstContent);
  EXPECT_EQ(ReadAll(second), secondContent);
  EXPECT_TRUE(fs::is_empty(fs::path(data) / "Trash/files"));
  EXPECT_TRUE(fs::is_empty(fs::path(data) / "Trash/info"));
}

TEST_F(TrashCliTest, FileOnAnotherFileSystemGoesToThatFileSystemsTrash) {
  NEEDS_TRASH_CLI();
  // The tmpfs mount below can only be made as root, so without root the test is skipped.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    const fs::path volume = drive.folder("stick");
    // The mount sits on a folder inside the drive, so the search reaches it through --dir while it
    // is a file system of its own.
    CHILD_STEP(childrun::MountTmpfs(volume.string(), "mode=0755"));
    const fs::path file = drive.file("stick/d/f.bak", 4096);
    const std::string content = ReadAll(file);
    const Outcome outcome = run({"clean", "--dir", volume.string(), "--trash", "--quiet"});
    CHILD_CHECK(outcome.status == 0, outcome.err);
    // The per-user trash at the top of that volume is named ".Trash-" plus the effective uid,
    // which is ".Trash-0" here because the test runs only as root.
    const fs::path bin = volume / (".Trash-" + std::to_string(::geteuid()));
    CHILD_CHECK(ReadAll(bin / "files/f.bak") == content, "trashed on its own file system");
    // An empty data folder proves the file did not cross over to the home trash.
    CHILD_CHECK(fs::is_empty(fs::path(data)), "nothing in the home trash");
    const std::string listed = trashcli::List(home, data);
    CHILD_CHECK(listed.find(file.string()) != std::string::npos, listed);
    trashcli::Restore(home, data, file.string());
    CHILD_CHECK(ReadAll(file) == content, "restored");
    return {};
  });
}

TEST_F(TrashCliTest, FileWithoutUsableTrashFailsAndStays) {
  const fs::path file = drive.file("a/x.bak", 5);
  // The home trash, on the drive's file system, is a link someone planted.
  side.folder("elsewhere/files");
  side.folder("elsewhere/info");
  side.symlink("data/Trash", side.path("elsewhere"));
  const Outcome outcome = run({"clean", "C:", "--trash", "--quiet"});
  // The run must end with status 1 and leave the file in place. The reason is given against the
  // file's drive-letter path, and elsewhere stays empty.
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(outcome.err.find("failed: c:\\a\\x.bak: na jeho disku není koš"), std::string::npos)
      << outcome.err;
  EXPECT_TRUE(fs::is_empty(side.path("elsewhere/files")));
  EXPECT_TRUE(fs::is_empty(side.path("elsewhere/info")));
}

}  // namespace
