// Rows keep the identity of the file and of each folder on its path as the search saw them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "StandardCleanFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FoundFiles.h"
#include "support/TempTree.h"

namespace {

using cleaner::DirList;
using cleaner::FoundFile;
using testsupport::StandardCleanTest;

TEST(MakeFoundFile, KeepsTheFolderIndexAndTheFileIdentityOrNoneWithoutMetadata) {
  testsupport::TempTree tree;
  tree.file("Sub/Report.TMP", 7);
  tree.symlink("Sub/Link.TMP", "/nonexistent");
  tree.folder("Sub/Inner");
  auto dirs = std::make_shared<DirList>();
  cleaner::CollectDirectories("C:\\", tree.root().string(), *dirs);
  ASSERT_EQ(dirs->size(), 3u);
  const std::uint32_t sub = 1;
  ASSERT_EQ(dirs->realPath(sub), tree.path("Sub").string());

  const int fd = open(tree.path("Sub").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  struct stat file {
  }, link{}, folder{};
  ASSERT_EQ(fstatat(fd, "Report.TMP", &file, AT_SYMLINK_NOFOLLOW), 0);
  ASSERT_EQ(fstatat(fd, "Link.TMP", &link, AT_SYMLINK_NOFOLLOW), 0);
  ASSERT_EQ(fstatat(fd, "Inner", &folder, AT_SYMLINK_NOFOLLOW), 0);
  close(fd);

  const FoundFile row = cleaner::MakeFoundFile(dirs, sub, "Report.TMP", &file);
  EXPECT_EQ(row.name, "report.tmp");
  EXPECT_EQ(row.directory, "c:\\sub\\");
  EXPECT_EQ(row.realPath, tree.path("Sub/Report.TMP").string());
  EXPECT_EQ(row.size, 7);
  EXPECT_TRUE(row.hasDate);
  EXPECT_EQ(row.tree, dirs);
  EXPECT_EQ(row.dir, sub);
  EXPECT_EQ(row.identity.inode, static_cast<std::uint64_t>(file.st_ino));
  EXPECT_EQ(row.identity.device, static_cast<std::uint64_t>(file.st_dev));
  EXPECT_EQ(row.type, static_cast<std::uint32_t>(S_IFREG));
  EXPECT_TRUE(row.hasIdentity());

  const FoundFile linkRow = cleaner::MakeFoundFile(dirs, sub, "Link.TMP", &link);
  EXPECT_EQ(linkRow.type, static_cast<std::uint32_t>(S_IFLNK));
  EXPECT_TRUE(linkRow.hasIdentity());

  // Unreadable metadata, and a kind no action takes, give a row that is never acted on.
  for (const FoundFile& none : {cleaner::MakeFoundFile(dirs, sub, "Gone.TMP", nullptr),
                                cleaner::MakeFoundFile(dirs, sub, "Inner", &folder)}) {
    EXPECT_FALSE(none.hasIdentity()) << none.name;
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(none.realPath,
              tree.path("Sub").string() + "/" + (none.name == "gone.tmp" ? "Gone.TMP" : "Inner"));
  }
  EXPECT_FALSE(FoundFile{}.hasIdentity());
}

TEST_F(StandardCleanTest, EveryRowKeepsTheIdentityOfItsFileAndFolders) {
  file(c, "A/B/x.bak", 1);
  file(t, "sub/y.dat", 2);
  auto result = run();
  ASSERT_EQ(result.table.rows.size(), 2u);
  for (const FoundFile& row : result.table.rows) {
    SCOPED_TRACE(row.realPath);
    ASSERT_TRUE(row.hasIdentity());
    struct stat st {};
    ASSERT_EQ(lstat(row.realPath.c_str(), &st), 0);
    EXPECT_EQ(row.identity.inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(row.type, static_cast<std::uint32_t>(S_IFREG));
    // The row's folder in the tree is the folder holding the file, and so are its identities.
    const std::string folder = row.realPath.substr(0, row.realPath.rfind('/'));
    EXPECT_EQ(row.tree->realPath(row.dir), folder);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(row.tree->identity(row.dir).inode, static_cast<std::uint64_t>(st.st_ino));
  }
}

}  // namespace
