// Reaching a row's folder again after the search: every folder on the way, the root
// included, must still be the one the search saw, whole identity and all, and a folder kept
// open for an earlier row is used only when it lies on the new row's own way. The trees are
// walked as a search walks them, one tree for every row.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "OneRow.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileActions.h"
#include "cleaner/FoundFiles.h"
#include "cleaner/TreeReach.h"
#include "support/TempTree.h"

using namespace onerow;

namespace {

namespace fs = std::filesystem;
using cleaner::DirList;
using cleaner::FileIdentity;
using cleaner::TreeReach;
using Outcome = TreeReach::Outcome;

FileIdentity identityAt(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileIdentity identityOf(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool same(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

// root/a/x.tmp, root/a/deep/z.tmp, root/b/y.tmp, walked into one tree.
class TreeReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.file("root/a/x.tmp", 1);
    tree.file("root/a/deep/z.tmp", 1);
    tree.file("root/b/y.tmp", 1);
    cleaner::CollectDirectories("R:\\", tree.path("root").string(), *dirs);
    ASSERT_EQ(dirs->size(), 4u);
  }
  std::uint32_t indexOf(const std::string& relative) const {
    const std::string real = fs::canonical(tree.path("root")) / relative;
    for (std::uint32_t i = 0; i < dirs->size(); ++i)
      if (dirs->realPath(i) ==
          (relative.empty() ? fs::canonical(tree.path("root")).string() : real))
        return i;
    ADD_FAILURE() << "not walked: " << relative;
    return 0;
  }
  testsupport::TempTree tree;
  std::shared_ptr<DirList> dirs = std::make_shared<DirList>();
};

TEST_F(TreeReachTest, AFolderKeptOpenIsUsedOnlyOnTheRowsOwnWay) {
  // Sibling folders of the same depth, one after the other and back, as rows of one tree
  // come: each reach ends in the folder asked for, never in the one kept from before.
  TreeReach reach;
  for (const char* relative : {"a", "b", "a/deep", "b", "a", "", "a/deep", "a"}) {
    const auto reached = reach.open(dirs, indexOf(relative));
    ASSERT_EQ(reached.outcome, Outcome::Reached) << relative;
    EXPECT_TRUE(same(identityOf(reached.fd), identityAt(tree.path("root") / relative)))
        << "reached another folder for " << relative;
  }
}

TEST_F(TreeReachTest, EveryFolderOnTheWayMustBeTheOneTheSearchSaw) {
  // Each replacement leaves the file of the row in place or brings it along, so only the
  // check of the folders can refuse it.
  const fs::path root = tree.path("root");
  struct Replacement {
    const char* what;
    const char* reached;  // the folder asked for, below root
    std::function<void()> replace;
  };
  const Replacement cases[] = {
      {"a folder replaced by an empty one", "a",
       [&] {
         fs::rename(root / "a", root / "a.old");
         fs::create_directory(root / "a");
       }},
      {"the same file moved into a new folder of the same name", "a",
       [&] {
         fs::create_directory(root / "a.new");
         fs::rename(root / "a/x.tmp", root / "a.new/x.tmp");
         fs::rename(root / "a", root / "a.old");
         fs::rename(root / "a.new", root / "a");
       }},
      {"a folder above replaced, the folder asked for moved along", "a/deep",
       [&] {
         fs::create_directory(root / "a.new");
         fs::rename(root / "a/deep", root / "a.new/deep");
         fs::rename(root / "a", root / "a.old");
         fs::rename(root / "a.new", root / "a");
       }},
      {"a folder replaced by a link to itself", "a",
       [&] {
         fs::rename(root / "a", root / "a.old");
         fs::create_directory_symlink(root / "a.old", root / "a");
       }},
      {"the root replaced by an empty folder", "",
       [&] {
         fs::rename(root, tree.path("root.old"));
         fs::create_directory(root);
       }},
      {"the root replaced by a link to itself", "b",
       [&] {
         fs::rename(root, tree.path("root.old"));
         fs::create_directory_symlink(tree.path("root.old"), root);
       }},
      {"the root replaced by a copy holding the same folders", "b",
       [&] {
         fs::create_directory(tree.path("root.new"));
         fs::rename(root / "a", tree.path("root.new/a"));
         fs::rename(root / "b", tree.path("root.new/b"));
         fs::rename(root, tree.path("root.old"));
         fs::rename(tree.path("root.new"), root);
       }},
  };
  for (const Replacement& c : cases) {
    fs::remove_all(root);
    fs::remove_all(tree.path("root.old"));
    tree.file("root/a/x.tmp", 1);
    tree.file("root/a/deep/z.tmp", 1);
    tree.file("root/b/y.tmp", 1);
    dirs = std::make_shared<DirList>();
    cleaner::CollectDirectories("R:\\", root.string(), *dirs);
    const std::uint32_t dir = indexOf(c.reached);
    c.replace();
    TreeReach reach;
    EXPECT_EQ(reach.open(dirs, dir).outcome, Outcome::Changed) << c.what;
  }
}

TEST_F(TreeReachTest, TheFilesOwnCheckDoesNotHideAReplacedFolder) {
  // The row's very file, moved into a new folder of the same name, is not deleted there.
  struct stat st {};
  ASSERT_EQ(::lstat(tree.path("root/a/x.tmp").c_str(), &st), 0);
  const FoundFileTable row = MakeFoundFile(dirs, indexOf("a"), "x.tmp", &st);
  const fs::path root = tree.path("root");
  fs::create_directory(root / "a.new");
  fs::rename(root / "a/x.tmp", root / "a.new/x.tmp");
  fs::rename(root / "a", root / "a.old");
  fs::rename(root / "a.new", root / "a");
  TreeReach reach;
  EXPECT_FALSE(DeleteRow(reach, row).ok());
  EXPECT_TRUE(fs::exists(root / "a/x.tmp"));
}

TEST(TreeReach, EveryPartOfEachFolderIdentityCounts) {
  // A tree whose recorded identities differ from the real ones in one part only.
  testsupport::TempTree tree;
  tree.folder("r/c");
  const std::string root = fs::canonical(tree.path("r")).string();
  const FileIdentity r = identityAt(root), c = identityAt(tree.path("r/c"));
  struct Case {
    const char* what;
    FileIdentity root, child;
    Outcome expected;
  };
  const Case cases[] = {
      {"as recorded", r, c, Outcome::Reached},
      {"root on another device", {r.device + 1, r.inode}, c, Outcome::Changed},
      {"root another inode", {r.device, r.inode + 1}, c, Outcome::Changed},
      {"folder on another device", r, {c.device + 1, c.inode}, Outcome::Changed},
      {"folder another inode", r, {c.device, c.inode + 1}, Outcome::Changed},
  };
  for (const Case& k : cases) {
    auto dirs = std::make_shared<DirList>();
    const std::uint32_t top = dirs->addRoot("R:\\", root, k.root);
    const std::uint32_t child = dirs->addChild(top, "c", k.child);
    TreeReach reach;
    EXPECT_EQ(reach.open(dirs, child).outcome, k.expected) << k.what;
  }
}

}  // namespace
