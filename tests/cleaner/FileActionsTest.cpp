#include "cleaner/FileActions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "WorkerFixture.h"
#include "support/TempTree.h"

using namespace cleaner;
using workertest::readAll;
using workertest::writeAll;
namespace fs = std::filesystem;

namespace {

TEST(FileActionsTest, DeleteRefusesWhatIsNotAWritableFileOrLink) {
  testsupport::TempTree tree;
  tree.file("plain.txt", 1);
  tree.file("locked.txt", 1);
  tree.setReadOnly("locked.txt");
  tree.folder("dir");
  ASSERT_EQ(::mkfifo(tree.path("pipe").c_str(), 0644), 0);
  tree.folder("real");
  tree.file("real/inside.txt", 1);
  tree.symlink("linked", tree.path("real"));

  const struct {
    std::string path;
    FileActionError error;
  } cases[] = {
      {tree.path("plain.txt").string(), FileActionError::None},
      {tree.path("locked.txt").string(), FileActionError::ReadOnly},
      {tree.path("dir").string(), FileActionError::IsDirectory},
      {tree.path("pipe").string(), FileActionError::NotAFile},
      {tree.path("missing.txt").string(), FileActionError::NotFound},
      {tree.path("nodir/missing.txt").string(), FileActionError::NotFound},
      {tree.path("linked/inside.txt").string(), FileActionError::LinkInPath},
      {tree.path("linked").string() + "/../real/inside.txt", FileActionError::BadPath},
      {"relative/file.txt", FileActionError::BadPath},
      {tree.path("dir").string() + "/", FileActionError::BadPath},
  };
  for (const auto& c : cases) EXPECT_EQ(DeleteFileAt(c.path).error, c.error) << c.path;
  EXPECT_FALSE(fs::exists(tree.path("plain.txt")));
  EXPECT_TRUE(fs::exists(tree.path("locked.txt")));
  EXPECT_TRUE(fs::exists(tree.path("real/inside.txt")));
  EXPECT_TRUE(fs::is_directory(tree.path("dir")));
}

TEST(FileActionsTest, ClearReadOnlyTouchesRegularFilesOnly) {
  testsupport::TempTree tree;
  tree.file("locked.txt", 1);
  tree.setReadOnly("locked.txt");
  tree.file("target.txt", 1);
  tree.setReadOnly("target.txt");
  tree.symlink("link.txt", tree.path("target.txt"));

  EXPECT_TRUE(ClearReadOnlyAttribute(tree.path("locked.txt").string()));
  EXPECT_TRUE(DeleteFileAt(tree.path("locked.txt").string()).ok());

  EXPECT_FALSE(ClearReadOnlyAttribute(tree.path("link.txt").string()));
  EXPECT_EQ(fs::status(tree.path("target.txt")).permissions() & fs::perms::owner_write,
            fs::perms::none);
}

TEST(FileActionsTest, FileStillExistsCountsBrokenLinksAndLinkedPaths) {
  testsupport::TempTree tree;
  tree.symlink("broken", tree.path("nothing"));
  tree.file("real/x", 1);
  tree.symlink("linked", tree.path("real"));
  EXPECT_TRUE(FileStillExists(tree.path("broken").string()));
  EXPECT_FALSE(FileStillExists(tree.path("gone").string()));
  EXPECT_FALSE(FileStillExists(tree.path("gone/x").string()));
  // Not passed over silently: acting on it fails and is reported.
  EXPECT_TRUE(FileStillExists(tree.path("linked/x").string()));
}

TEST(FileActionsTest, MoveNeverReplacesAndRefusesReadOnly) {
  testsupport::TempTree tree;
  writeAll(tree.path("src/a.txt"), "new");
  writeAll(tree.path("dst/a.txt"), "old");
  tree.file("src/locked.txt", 2);
  tree.setReadOnly("src/locked.txt");
  const std::string dst = tree.path("dst").string();

  EXPECT_EQ(MoveFileInto(tree.path("src/a.txt").string(), dst, "a.txt").error,
            FileActionError::AlreadyExists);
  EXPECT_EQ(readAll(tree.path("src/a.txt")), "new");
  EXPECT_EQ(readAll(tree.path("dst/a.txt")), "old");

  EXPECT_EQ(MoveFileInto(tree.path("src/locked.txt").string(), dst, "locked.txt").error,
            FileActionError::ReadOnly);
  EXPECT_EQ(MoveFileInto(tree.path("src/a.txt").string(), dst, "../escape").error,
            FileActionError::BadPath);

  EXPECT_TRUE(MoveFileInto(tree.path("src/a.txt").string(), dst, "b.txt").ok());
  EXPECT_EQ(readAll(tree.path("dst/b.txt")), "new");
}

// Moves onto a different file system copy and then delete; they must never leave two copies
// or a half copy behind.
class CrossDeviceMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat a {}, b {};
    if (::stat("/dev/shm", &b) != 0 || ::stat(tree.root().c_str(), &a) != 0 || a.st_dev == b.st_dev)
      GTEST_SKIP() << "/dev/shm is not another file system here";
    char pattern[] = "/dev/shm/tw95-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    other = pattern;
  }
  void TearDown() override {
    if (!other.empty()) fs::remove_all(other);
  }
  std::vector<std::string> otherEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(other))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempTree tree;
  std::string other;
};

TEST_F(CrossDeviceMoveTest, CopiesContentModeAndTimeThenRemovesSource) {
  std::string content(300000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  writeAll(tree.path("big.bin"), content);
  fs::permissions(tree.path("big.bin"), fs::perms(0640));
  const auto mtime = fs::last_write_time(tree.path("big.bin")) - std::chrono::hours(50);
  fs::last_write_time(tree.path("big.bin"), mtime);
  fs::path target = tree.file("target.txt", 4);
  tree.symlink("link", target);

  ASSERT_TRUE(MoveFileInto(tree.path("big.bin").string(), other, "Big.bin").ok());
  ASSERT_TRUE(MoveFileInto(tree.path("link").string(), other, "link").ok());

  EXPECT_FALSE(fs::exists(tree.path("big.bin")));
  EXPECT_EQ(readAll(fs::path(other) / "Big.bin"), content);
  EXPECT_EQ(fs::status(fs::path(other) / "Big.bin").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::last_write_time(fs::path(other) / "Big.bin"), mtime);
  EXPECT_EQ(fs::read_symlink(fs::path(other) / "link"), target);
  EXPECT_FALSE(fs::is_symlink(tree.path("link")));
  EXPECT_EQ(otherEntries(), (std::vector<std::string>{"Big.bin", "link"}));
}

TEST_F(CrossDeviceMoveTest, ExistingNameOrUnremovableSourceLeavesOneCopy) {
  writeAll(tree.path("a.txt"), "mine");
  writeAll(fs::path(other) / "a.txt", "theirs");
  EXPECT_EQ(MoveFileInto(tree.path("a.txt").string(), other, "a.txt").error,
            FileActionError::AlreadyExists);
  EXPECT_EQ(readAll(tree.path("a.txt")), "mine");
  EXPECT_EQ(readAll(fs::path(other) / "a.txt"), "theirs");
  EXPECT_EQ(otherEntries(), std::vector<std::string>{"a.txt"});

  if (::geteuid() == 0) return;  // root may remove from a read-only folder
  writeAll(tree.path("ro/b.txt"), "stay");
  fs::permissions(tree.path("ro"), fs::perms(0555));
  EXPECT_FALSE(MoveFileInto(tree.path("ro/b.txt").string(), other, "b.txt").ok());
  fs::permissions(tree.path("ro"), fs::perms(0755));
  EXPECT_EQ(readAll(tree.path("ro/b.txt")), "stay");
  EXPECT_EQ(otherEntries(), std::vector<std::string>{"a.txt"});
}

}  // namespace
