// The walk's running counts: every folder read is found and done once, across several roots,
// a folder the walk leaves out (another file system) is not waiting to be read, and every
// entry that is not a folder counts as a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cleaner/DirectoryWalk.h"
#include "support/TempTree.h"

namespace {

using cleaner::DirList;
using testsupport::TempTree;

class Recorder : public cleaner::WalkProgress {
 public:
  std::vector<cleaner::WalkCounts> seen;
  std::vector<std::string> folders;
  void folderWalked(const cleaner::WalkCounts& now, const std::string& realPath) override {
    seen.push_back(now);
    folders.push_back(realPath);
  }
};

TEST(WalkProgress, CountsAddUpOverRootsAndLeaveOutWhatIsNotWalked) {
  TempTree tree;
  tree.file("c/a/one.txt");
  tree.file("c/a/b/two.txt");
  tree.file("c/a/b/three.txt");
  tree.symlink("c/a/link", tree.path("c/a/b"));  // not walked: a file entry
  tree.file("c/mnt/hidden.txt");                 // another file system below
  tree.file("d/x/four.txt");
  const std::string mount = (std::filesystem::canonical(tree.root()) / "c" / "mnt").string();

  Recorder progress;
  cleaner::WalkOptions options;
  options.progress = &progress;
  options.deviceOf = [&](const std::string& path, std::uint64_t dev) {
    return path.rfind(mount, 0) == 0 ? dev + 1 : dev;
  };
  DirList dirs;
  CollectDirectories("C:\\", tree.path("c").string(), dirs, options);
  CollectDirectories("D:\\", tree.path("d").string(), dirs, options);

  ASSERT_EQ(dirs.size(), 5u);  // c, c/a, c/a/b, d, d/x
  EXPECT_EQ(progress.counts.foldersDone, 5u);
  EXPECT_EQ(progress.counts.foldersFound, 5u);
  EXPECT_EQ(progress.counts.filesFound, 5u);  // four files and the link
  ASSERT_EQ(progress.folders.size(), 5u);
  EXPECT_EQ(progress.folders.front(), std::filesystem::canonical(tree.path("c")).string());
  EXPECT_EQ(progress.folders.back(), std::filesystem::canonical(tree.path("d/x")).string());
  // Done never runs ahead of found, and both only grow.
  for (std::size_t i = 0; i < progress.seen.size(); ++i) {
    EXPECT_LE(progress.seen[i].foldersDone, progress.seen[i].foldersFound) << i;
    if (i > 0) {
      EXPECT_EQ(progress.seen[i].foldersDone, progress.seen[i - 1].foldersDone + 1) << i;
    }
  }
}

}  // namespace
