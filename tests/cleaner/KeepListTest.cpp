// The keep list: its text in the settings file, how its entries are opened, and that a walk
// neither enters a kept folder nor shows a kept file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/KeepList.h"
#include "support/ChildProcess.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;
using cleaner::CollectDirectories;
using cleaner::DirList;
using cleaner::KeepList;
using cleaner::WalkOptions;

namespace {

constexpr uid_t kUser = 47121;

TEST(KeepListText, PathsWithSeparatorsAndPercentSignsComeBackUnchanged) {
  const std::vector<std::string> paths{"/home/anna", "/srv/a;b", "/x/100%", "/y/%3B"};
  const std::string text = cleaner::KeepListText(paths);
  EXPECT_EQ(text, "/home/anna;/srv/a%3Bb;/x/100%25;/y/%253B");
  EXPECT_EQ(cleaner::SplitKeepListText(text), paths);
  // Blanks at the ends of the value and line breaks would not survive the settings file.
  const std::vector<std::string> awkward{" lead", "/line\nbreak\r", "/tail\t", "/end "};
  const std::string awkwardText = cleaner::KeepListText(awkward);
  EXPECT_EQ(awkwardText, "%20lead;/line%0Abreak%0D;/tail\t;/end%20");
  EXPECT_EQ(cleaner::SplitKeepListText(awkwardText), awkward);
  EXPECT_EQ(cleaner::SplitKeepListText(";;/a;;"), std::vector<std::string>{"/a"});
  EXPECT_TRUE(cleaner::SplitKeepListText("").empty());
}

// An entry reached through a symbolic link, a relative one and a missing one are reported; a
// link named itself keeps the link, not what it points to; another spelling of the same
// folder is the same entry.
TEST(KeepListOpen, EntriesAreOpenedWithoutFollowingLinks) {
  testsupport::TempTree tree;
  tree.file("real/file.txt");
  tree.symlink("link", tree.path("real"));
  const KeepList keep = cleaner::OpenKeepList(
      {tree.path("link/file.txt").string(), "relative/path", tree.path("gone").string(),
       tree.path("link").string(), tree.path("real/../real").string()});
  EXPECT_EQ(keep.missing, (std::vector<std::string>{tree.path("link/file.txt").string(),
                                                    "relative/path", tree.path("gone").string()}));
  struct stat link, real, file;
  ASSERT_EQ(lstat(tree.path("link").c_str(), &link), 0);
  ASSERT_EQ(stat(tree.path("real").c_str(), &real), 0);
  ASSERT_EQ(stat(tree.path("real/file.txt").c_str(), &file), 0);
  EXPECT_TRUE(keep.holds({link.st_dev, link.st_ino}));
  EXPECT_TRUE(keep.holds({real.st_dev, real.st_ino}));
  EXPECT_FALSE(keep.holds({file.st_dev, file.st_ino}));
  EXPECT_EQ(cleaner::KeepMissingText(keep.missing),
            "Nenalezené chráněné položky: 3 (" + tree.path("link/file.txt").string() + ", ...)");
  EXPECT_EQ(cleaner::KeepMissingText({}), "");
}

// The kept folder cannot be read by the user who walks: had the walk tried to open it, it
// would count as a folder it could not read. With one and with several reading threads.
TEST(KeepListWalk, AKeptFolderIsNeverOpenedAndAKeptFileNeverShown) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  testsupport::TempTree tree;
  ::chmod(tree.root().c_str(), 0755);
  const fs::path root = tree.folder("root");
  tree.file("root/a/x.bak");
  tree.file("root/a/kept.bak");
  tree.file("root/closed/inside/y.bak");
  for (const char* path : {"root", "root/a", "root/a/x.bak", "root/a/kept.bak", "root/closed",
                           "root/closed/inside", "root/closed/inside/y.bak"})
    ::chown(tree.path(path).c_str(), kUser, kUser);
  ::chmod(tree.path("root/closed").c_str(), 0);
  const cleaner::MaskSet masks({"*.bak"}, {});

  const auto answer = testsupport::AsUser(kUser, [&] {
    auto keep = std::make_shared<const KeepList>(cleaner::OpenKeepList(
        {tree.path("root/closed").string(), tree.path("root/a/kept.bak").string()}));
    if (!keep->missing.empty()) return false;
    for (int threads : {1, 2}) {
      for (bool kept : {false, true}) {
        DirList dirs;
        std::vector<cleaner::ListedFile> listed;
        std::uint64_t unreadable = 0;
        WalkOptions options;
        options.threads = threads;
        options.unreadableFolders = &unreadable;
        options.listMasks = &masks;
        options.listed = &listed;
        if (kept) options.keep = keep;
        CollectDirectories("C:\\", root.string(), dirs, options);
        // Without the keep list the closed folder is met and counted, and both files listed.
        if (unreadable != (kept ? 0u : 1u)) return false;
        if (dirs.size() != 2 || listed.size() != (kept ? 1u : 2u)) return false;
        if (kept && listed[0].name != "x.bak") return false;
      }
    }
    // A kept root adds nothing at all.
    DirList dirs;
    WalkOptions options;
    options.keep = std::make_shared<const KeepList>(cleaner::OpenKeepList({root.string()}));
    CollectDirectories("C:\\", root.string(), dirs, options);
    return dirs.empty();
  });
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes);
}

// A bind mount shows the kept folder under another path: the walk of that path still knows
// it by its identity and leaves it out.
TEST(KeepListWalk, AKeptFolderIsLeftOutUnderABindMountToo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  testsupport::TempTree tree;
  tree.file("data/kept/a.bak");
  tree.file("data/b.bak");
  tree.folder("mirror");
  const cleaner::MaskSet masks({"*.bak"}, {});
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    if (::mount(tree.path("data").c_str(), tree.path("mirror").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
      return "SKIP: bind mount refused";
    DirList dirs;
    std::vector<cleaner::ListedFile> listed;
    WalkOptions options;
    options.listMasks = &masks;
    options.listed = &listed;
    options.keep =
        std::make_shared<const KeepList>(cleaner::OpenKeepList({tree.path("data/kept").string()}));
    CollectDirectories("D:\\", tree.path("mirror").string(), dirs, options);
    CHILD_CHECK(dirs.size() == 1, "only the mirror's root is walked");
    CHILD_CHECK(listed.size() == 1 && listed[0].name == "b.bak", "the kept file is left out");
    return {};
  });
}

}  // namespace
