/*
 * Tests the row actions on a real temporary tree: deleting, clearing and putting back the
 * read-only bit, telling whether a listed file is still there, and moving a file into a folder.
 * Each test makes files with TempTree and turns each into a one-row table with RowFor, which
 * records the file as it is at that moment. The tree is then changed before the action runs, so
 * the action meets a file that vanished, was replaced or became a folder. Every action takes a
 * TreeReach and a row and returns a result whose error is compared with a FileActionError. The
 * cross-device fixture runs only where /dev/shm is another device than the tree.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "OneRow.h"
#include "WorkerFixture.h"
#include "cleaner/FileActions.h"
#include "support/TempTree.h"

using namespace cleaner;
using namespace onerow;
using workertest::readAll;
using workertest::RowFor;
using workertest::writeAll;
namespace fs = std::filesystem;

namespace {

// Every row is taken before the tree changes, so each row keeps what was there when it was listed,
// and the later removals produce the vanished, changed and not-found cases.
TEST(FileActionsTest, DeleteActsOnlyOnAWritableFileOrLinkThatIsStillTheOneFound) {
  testsupport::TempTree tree;
  tree.file("plain.txt", 1);
  tree.file("locked.txt", 1);
  tree.setReadOnly("locked.txt");
  fs::path target = tree.file("target.txt", 1);
  tree.symlink("link.txt", target);
  // A FIFO is expected to be refused with NoIdentity and is checked to stay.
  ASSERT_EQ(::mkfifo(tree.path("pipe").c_str(), 0644), 0);
  tree.file("vanished.txt", 1);
  // "became-dir" is a file when listed and a folder when acted on, so the expected error is
  // Changed and not NotFound.
  tree.file("became-dir", 1);
  tree.file("sub/in.txt", 1);

  const struct {
    std::string relative;
    FileActionError error;
  } cases[] = {
      {"plain.txt", FileActionError::None},
      {"link.txt", FileActionError::None},
      {"locked.txt", FileActionError::ReadOnly},
      {"pipe", FileActionError::NoIdentity},
      {"never-there.txt", FileActionError::NoIdentity},
      {"vanished.txt", FileActionError::NotFound},
      {"became-dir", FileActionError::Changed},
      {"sub/in.txt", FileActionError::NotFound},
  };
  // Rows are built in case order, so rows[i] pairs with cases[i] in the loop below.
  std::vector<FoundFileTable> rows;
  for (const auto& c : cases) rows.push_back(RowFor(tree, c.relative));
  fs::remove(tree.path("vanished.txt"));
  fs::remove(tree.path("became-dir"));
  tree.folder("became-dir");
  fs::remove_all(tree.path("sub"));

  TreeReach reach;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(DeleteRow(reach, rows[i]).error, cases[i].error) << cases[i].relative;
  EXPECT_FALSE(fs::exists(tree.path("plain.txt")));
  // Deleting the link removes only the link; its target is checked to remain.
  EXPECT_FALSE(fs::is_symlink(tree.path("link.txt")));
  EXPECT_TRUE(fs::exists(target));
  EXPECT_TRUE(fs::exists(tree.path("locked.txt")));
  EXPECT_TRUE(fs::exists(tree.path("pipe")));
  EXPECT_TRUE(fs::is_directory(tree.path("became-dir")));
}

TEST(FileActionsTest, ReadOnlyBitIsClearedOnRegularFilesOnlyAndCanBePutBack) {
  testsupport::TempTree tree;
  tree.file("locked.txt", 1);
  tree.setReadOnly("locked.txt");
  tree.file("target.txt", 1);
  tree.setReadOnly("target.txt");
  tree.symlink("link.txt", tree.path("target.txt"));
  TreeReach reach;

  const FoundFileTable locked = RowFor(tree, "locked.txt");
  // The returned mode is the one before clearing; RestoreRowMode uses it to take owner write away
  // again.
  const std::optional<mode_t> before = ClearRowReadOnly(reach, locked);
  ASSERT_TRUE(before);
  EXPECT_EQ(*before & S_IWUSR, 0u);
  EXPECT_NE(fs::status(tree.path("locked.txt")).permissions() & fs::perms::owner_write,
            fs::perms::none);
  RestoreRowMode(reach, locked, *before);
  EXPECT_EQ(fs::status(tree.path("locked.txt")).permissions() & fs::perms::owner_write,
            fs::perms::none);

  // On a link nothing is returned and the target keeps its read-only bit, so the clear does not
  // follow the link.
  EXPECT_FALSE(ClearRowReadOnly(reach, RowFor(tree, "link.txt")));
  EXPECT_EQ(fs::status(tree.path("target.txt")).permissions() & fs::perms::owner_write,
            fs::perms::none);
}

TEST(FileActionsTest, PresenceTellsVanishedFilesFromChangedOnes) {
  testsupport::TempTree tree;
  tree.symlink("broken", tree.path("nothing"));
  tree.file("gone.txt", 1);
  tree.file("real/x", 1);
  tree.file("replaced.txt", 1);
  const FoundFileTable broken = RowFor(tree, "broken"), gone = RowFor(tree, "gone.txt"),
                       inFolder = RowFor(tree, "real/x"), replaced = RowFor(tree, "replaced.txt");
  fs::remove(tree.path("gone.txt"));
  fs::rename(tree.path("real"), tree.path("real-moved"));
  tree.symlink("real", tree.path("real-moved"));  // the folder is now a link
  tree.file("new.txt", 2);  // made while the old file exists, so it has another inode
  fs::rename(tree.path("new.txt"), tree.path("replaced.txt"));

  TreeReach reach;
  // A broken link is still Present, because the link itself is what was listed.
  EXPECT_EQ(RowFilePresence(reach, broken), RowPresence::Present);
  EXPECT_EQ(RowFilePresence(reach, gone), RowPresence::Gone);
  // Not passed over silently: acting on them fails and is reported.
  EXPECT_EQ(RowFilePresence(reach, inFolder), RowPresence::Unsure);
  EXPECT_EQ(RowFilePresence(reach, replaced), RowPresence::Unsure);
}

TEST(FileActionsTest, MoveNeverReplacesAndRefusesReadOnly) {
  testsupport::TempTree tree;
  writeAll(tree.path("src/a.txt"), "new");
  writeAll(tree.path("dst/a.txt"), "old");
  tree.file("src/locked.txt", 2);
  tree.setReadOnly("src/locked.txt");
  Folder dst(tree.path("dst"));
  TreeReach reach;
  const FoundFileTable a = RowFor(tree, "src/a.txt");

  // The same row a is reused: the failed, refused and dry-run calls leave src/a.txt in place, so
  // it still matches at the final move.
  EXPECT_EQ(MoveRowInto(reach, a, dst.fd(), "a.txt").error, FileActionError::AlreadyExists);
  EXPECT_EQ(readAll(tree.path("src/a.txt")), "new");
  EXPECT_EQ(readAll(tree.path("dst/a.txt")), "old");

  EXPECT_EQ(MoveRowInto(reach, RowFor(tree, "src/locked.txt"), dst.fd(), "locked.txt").error,
            FileActionError::ReadOnly);
  // A target name with a parent step is refused as BadPath rather than leaving dst.
  EXPECT_EQ(MoveRowInto(reach, a, dst.fd(), "../escape").error, FileActionError::BadPath);

  RowActionOptions dry;
  dry.dryRun = true;
  // A dry run reports success but creates nothing in the target.
  EXPECT_TRUE(MoveRowInto(reach, a, dst.fd(), "b.txt", dry).ok());
  EXPECT_FALSE(fs::exists(tree.path("dst/b.txt")));

  EXPECT_TRUE(MoveRowInto(reach, a, dst.fd(), "b.txt").ok());
  EXPECT_EQ(readAll(tree.path("dst/b.txt")), "new");
  EXPECT_FALSE(fs::exists(tree.path("src/a.txt")));
}

// Moves onto a different file system copy and then delete; they must never leave two copies
// or a half copy behind.
class CrossDeviceMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    struct stat a {
    }, b{};
    // The test is skipped if /dev/shm cannot be read or shares st_dev with the tree, since then no
    // cross-device copy would happen.
    if (::stat("/dev/shm", &b) != 0 || ::stat(tree.root().c_str(), &a) != 0 || a.st_dev == b.st_dev)
      GTEST_SKIP() << "/dev/shm is not another file system here";
    // mkdtemp fills the XXXXXX of this array in place, which is why it is a writable char array
    // and is copied into other afterwards.
    char pattern[] = "/dev/shm/tw95-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    other = pattern;
  }
  void TearDown() override {
    // other stays empty when SetUp skipped, so nothing is removed then.
    if (!other.empty()) fs::remove_all(other);
  }
  std::vector<std::string> otherEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(other))
      names.push_back(entry.path().filename().string());
    // Sorted, so the comparison with an expected list does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::TempTree tree;
  std::string other;
  TreeReach reach;
};

TEST_F(CrossDeviceMoveTest, CopiesContentModeAndTimeThenRemovesSource) {
  std::string content(300000, '\0');
  // Bytes follow i * 7 % 251, so a copy that reorders or drops data differs: i = 1 gives 7, i = 36
  // gives 252 % 251 = 1.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 % 251);
  writeAll(tree.path("big.bin"), content);
  fs::permissions(tree.path("big.bin"), fs::perms(0640));
  // Fifty hours back, so a copy stamped with the current time would fail the mtime check.
  const auto mtime = fs::last_write_time(tree.path("big.bin")) - std::chrono::hours(50);
  fs::last_write_time(tree.path("big.bin"), mtime);
  fs::path target = tree.file("target.txt", 4);
  tree.symlink("link", target);
  Folder to(other);

  ASSERT_TRUE(MoveRowInto(reach, RowFor(tree, "big.bin"), to.fd(), "Big.bin").ok());
  ASSERT_TRUE(MoveRowInto(reach, RowFor(tree, "link"), to.fd(), "link").ok());

  EXPECT_FALSE(fs::exists(tree.path("big.bin")));
  EXPECT_EQ(readAll(fs::path(other) / "Big.bin"), content);
  EXPECT_EQ(fs::status(fs::path(other) / "Big.bin").permissions(), fs::perms(0640));
  EXPECT_EQ(fs::last_write_time(fs::path(other) / "Big.bin"), mtime);
  EXPECT_EQ(fs::read_symlink(fs::path(other) / "link"), target);
  EXPECT_FALSE(fs::is_symlink(tree.path("link")));
  // Exactly two entries shows that no temporary copy was left in the target.
  EXPECT_EQ(otherEntries(), (std::vector<std::string>{"Big.bin", "link"}));
}

TEST_F(CrossDeviceMoveTest, ExistingNameOrUnremovableSourceLeavesOneCopy) {
  writeAll(tree.path("a.txt"), "mine");
  writeAll(fs::path(other) / "a.txt", "theirs");
  Folder to(other);
  EXPECT_EQ(MoveRowInto(reach, RowFor(tree, "a.txt"), to.fd(), "a.txt").error,
            FileActionError::AlreadyExists);
  EXPECT_EQ(readAll(tree.path("a.txt")), "mine");
  EXPECT_EQ(readAll(fs::path(other) / "a.txt"), "theirs");
  // The refused move left no temporary copy beside the existing file.
  EXPECT_EQ(otherEntries(), std::vector<std::string>{"a.txt"});

  if (::geteuid() == 0) return;  // root may remove from a read-only folder
  writeAll(tree.path("ro/b.txt"), "stay");
  const FoundFileTable b = RowFor(tree, "ro/b.txt");
  // The folder is made read-only after listing, so the source cannot be unlinked; the move must
  // fail and no copy may remain in the target.
  fs::permissions(tree.path("ro"), fs::perms(0555));
  EXPECT_FALSE(MoveRowInto(reach, b, to.fd(), "b.txt").ok());
  // Write access is given back before the source is read.
  fs::permissions(tree.path("ro"), fs::perms(0755));
  EXPECT_EQ(readAll(tree.path("ro/b.txt")), "stay");
  EXPECT_EQ(otherEntries(), std::vector<std::string>{"a.txt"});
}

}  // namespace
