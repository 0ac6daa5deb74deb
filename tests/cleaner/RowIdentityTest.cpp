// Rows keep the identity of the file and of each folder on its path as the search saw them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "StandardCleanFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FoundFiles.h"
#include "cleaner/ResultSelection.h"
#include "platform/AsciiCase.h"
#include "platform/DrivePaths.h"
#include "support/TempTree.h"

namespace {

using cleaner::DirList;
using cleaner::EntryFacts;
using cleaner::FoundFile;
using cleaner::FoundFileTable;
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

  FoundFileTable table;
  const FoundFile row = table.addRow(dirs, sub, "Report.TMP", &file);
  EXPECT_EQ(cleaner::NameOf(table, row), "report.tmp");
  EXPECT_EQ(cleaner::DirectoryOf(table, row), "c:\\sub\\");
  EXPECT_EQ(cleaner::NativePath(table, row), tree.path("Sub/Report.TMP").string());
  EXPECT_EQ(row.size, 7);
  EXPECT_TRUE(row.hasDate);
  EXPECT_EQ(cleaner::TreeOf(table, row), dirs);
  EXPECT_EQ(row.dir, sub);
  EXPECT_EQ(row.identity.inode, static_cast<std::uint64_t>(file.st_ino));
  EXPECT_EQ(row.identity.device, static_cast<std::uint64_t>(file.st_dev));
  EXPECT_EQ(row.type, static_cast<std::uint32_t>(S_IFREG));
  EXPECT_TRUE(cleaner::HasIdentity(table, row));

  const FoundFile linkRow = table.addRow(dirs, sub, "Link.TMP", &link);
  EXPECT_EQ(linkRow.type, static_cast<std::uint32_t>(S_IFLNK));
  EXPECT_TRUE(cleaner::HasIdentity(table, linkRow));

  // Unreadable metadata, and a kind no action takes, give a row that is never acted on.
  const FoundFile gone = table.addRow(dirs, sub, "Gone.TMP", nullptr);
  const FoundFile inner = table.addRow(dirs, sub, "Inner", &folder);
  for (const FoundFile& none : {gone, inner}) {
    const std::string name = cleaner::NameOf(table, none);
    EXPECT_FALSE(cleaner::HasIdentity(table, none)) << name;
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(cleaner::NativePath(table, none),
              tree.path("Sub").string() + "/" + (name == "gone.tmp" ? "Gone.TMP" : "Inner"));
  }
  EXPECT_FALSE(cleaner::HasIdentity(FoundFileTable{}, FoundFile{}));
}

// The compact table makes the texts a row shows when asked. They must be exactly what the
// searches used to store per row: the name and the drive-letter folder lower-cased (A to Z
// only), the native path joined from the folder's, and for the twin table both as on disk.
TEST(CompactRows, GiveTheTextsOfTheRowBuilderForAwkwardNames) {
  auto tree = std::make_shared<DirList>();
  const std::uint32_t root = tree->addRoot("C:\\", "/", {1, 1});
  const std::uint32_t mnt = tree->addRoot("D:\\Data\\", "/mnt/Data Disk", {2, 2});
  const std::uint32_t czech = tree->addChild(mnt, "Žluťoučký KŮŇ", {2, 3});
  const std::uint32_t broken = tree->addChild(czech,
                                              "bad\xff\xfe"
                                              "Dir",
                                              {2, 4});
  const std::uint32_t lines = tree->addChild(broken, "new\nLINE\tTab\x1b[31m", {2, 5});
  const std::pair<std::uint32_t, std::string> files[] = {
      {root, "README"},
      {mnt, "Příliš Žluťoučký.TXT"},
      {czech, "x\xff\xc3.BAK"},
      {broken, "A\nB\r\nC.tmp"},
      {lines,
       "\xc2\x9b"
       "CSI.Tmp"},
      {lines, "quote\"back\\slash*?.TXT"},
      {lines, std::string("nul\0in", 6)},
  };
  for (const bool keepCase : {false, true}) {
    FoundFileTable table;
    table.texts->keepCase = keepCase;
    const std::uint8_t index = table.addTree(tree);
    for (const auto& [dir, name] : files) {
      table.rows.push_back(table.makeRow(index, dir, name, EntryFacts{}));
      const FoundFile& row = table.rows.back();
      // What the row builder stored: the texts put together from the tree's whole paths.
      const std::string name0 = keepCase ? name : platform::LowerAscii(name);
      const std::string directory0 =
          keepCase ? tree->path(dir) : platform::LowerAscii(tree->path(dir));
      const std::string realPath0 = platform::JoinNative(tree->realPath(dir), name);
      SCOPED_TRACE(realPath0);
      EXPECT_EQ(cleaner::NameOf(table, row), name0);
      EXPECT_EQ(cleaner::DirectoryOf(table, row), directory0);
      EXPECT_EQ(cleaner::DisplayPath(table, row), directory0 + name0);
      EXPECT_EQ(cleaner::NativePath(table, row), realPath0);
      EXPECT_EQ(cleaner::LeafOf(table, row), name);
    }
    // The appending forms give the same texts after what the buffer holds already.
    std::string buffer = "x";
    cleaner::AppendNativePath(table, table.rows[1], buffer);
    cleaner::AppendName(table, table.rows[1], buffer);
    cleaner::AppendFolderText(table, 0, lines, buffer);
    EXPECT_EQ(buffer, "x" + cleaner::NativePath(table, table.rows[1]) +
                          cleaner::NameOf(table, table.rows[1]) +
                          cleaner::DirectoryOf(table, table.rows[4]));
    // Rows taken out keep their texts.
    std::vector<bool> selected = {false, true, false, false, true};
    const FoundFileTable taken = cleaner::TakeSelectedRows(table, selected);
    ASSERT_EQ(taken.rows.size(), 2u);
    EXPECT_EQ(cleaner::NativePath(taken, taken.rows[1]),
              platform::JoinNative(tree->realPath(lines), files[4].second));
    EXPECT_EQ(cleaner::NativePath(table, table.rows[1]),
              platform::JoinNative(tree->realPath(czech), files[2].second));
  }
  static_assert(sizeof(FoundFile) <= 64);
}

TEST_F(StandardCleanTest, EveryRowKeepsTheIdentityOfItsFileAndFolders) {
  file(c, "A/B/x.bak", 1);
  file(t, "sub/y.dat", 2);
  auto result = run();
  ASSERT_EQ(result.table.rows.size(), 2u);
  for (const FoundFile& row : result.table.rows) {
    const std::string realPath = cleaner::NativePath(result.table, row);
    const std::shared_ptr<const DirList>& rowTree = cleaner::TreeOf(result.table, row);
    SCOPED_TRACE(realPath);
    ASSERT_TRUE(cleaner::HasIdentity(result.table, row));
    struct stat st {};
    ASSERT_EQ(lstat(realPath.c_str(), &st), 0);
    EXPECT_EQ(row.identity.inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(row.type, static_cast<std::uint32_t>(S_IFREG));
    // The row's folder in the tree is the folder holding the file, and so are its identities.
    const std::string folder = realPath.substr(0, realPath.rfind('/'));
    EXPECT_EQ(rowTree->realPath(row.dir), folder);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(rowTree->identity(row.dir).inode, static_cast<std::uint64_t>(st.st_ino));
  }
}

}  // namespace
