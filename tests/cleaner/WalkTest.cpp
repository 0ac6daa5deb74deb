#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "ListingFixture.h"
#include "OneRow.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileActions.h"
#include "cleaner/FileListing.h"
#include "cleaner/FoundFiles.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempTree.h"

using cleaner::CollectDirectories;
using cleaner::DirList;
using testsupport::ListNames;
using testsupport::RelativePaths;
using testsupport::TempTree;
using Paths = std::vector<std::string>;

using namespace onerow;

namespace {

std::size_t indexOf(const Paths& paths, const std::string& p) {
  return static_cast<std::size_t>(std::find(paths.begin(), paths.end(), p) - paths.begin());
}

TEST(DirectoryWalk, DepthFirstPreOrderWithEverySubdirectory) {
  TempTree tree;
  tree.folder("A/A1/deep");
  tree.folder("A/A2");
  tree.folder("B/B1");
  tree.folder(".hidden");
  tree.file("A/file.bak");
  DirList dirs;
  CollectDirectories("C:\\", tree.root().string(), dirs);
  Paths p = RelativePaths(dirs);
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[0], "");  // the root first, as "C:\"
  EXPECT_EQ(dirs[0].path, "C:\\");
  EXPECT_EQ(dirs[0].realPath, std::filesystem::canonical(tree.root()).string());
  // Each directory comes right before its own subtree, which is contiguous.
  std::size_t a = indexOf(p, "A\\");
  ASSERT_LT(a, p.size());
  Paths subtree(p.begin() + a + 1, p.begin() + a + 4);
  std::sort(subtree.begin(), subtree.end());
  EXPECT_EQ(subtree, (Paths{"A\\A1\\", "A\\A1\\deep\\", "A\\A2\\"}));
  EXPECT_EQ(indexOf(p, "A\\A1\\deep\\"), indexOf(p, "A\\A1\\") + 1);
  EXPECT_EQ(indexOf(p, "B\\B1\\"), indexOf(p, "B\\") + 1);
  EXPECT_LT(indexOf(p, ".hidden\\"), p.size());
}

TEST(DirectoryWalk, NeverFollowsSymbolicLinksNorEntersAnotherFileSystem) {
  TempTree tree;
  tree.folder("top/sub");
  tree.folder("top/mnt/inside");
  tree.symlink("top/up", tree.root());  // a loop back to the tree's parent
  tree.symlink("top/sub/self", tree.path("top/sub"));
  tree.file("top/mnt/inside/x.bak");
  const std::string mount = (std::filesystem::canonical(tree.root()) / "top" / "mnt").string();

  DirList dirs;
  cleaner::WalkOptions options;
  // Pretend "mnt" is another file system mounted there.
  options.deviceOf = [&](const std::string& path, std::uint64_t dev) {
    return path.rfind(mount, 0) == 0 ? dev + 1 : dev;
  };
  CollectDirectories("D:\\", tree.path("top").string(), dirs, options);
  EXPECT_EQ(RelativePaths(dirs), (Paths{"", "sub\\"}));

  // A root given through a link is resolved first and then walked normally.
  tree.symlink("link-to-top", tree.path("top"));
  dirs.clear();
  CollectDirectories("D:\\", tree.path("link-to-top").string(), dirs);
  EXPECT_EQ(dirs.size(), 4u);
}

TEST(DirectoryWalk, MissingRootAddsNothing) {
  DirList dirs;
  CollectDirectories("C:\\", "/no/such/folder", dirs);
  CollectDirectories("C:\\", "", dirs);
  EXPECT_TRUE(dirs.empty());

  // A root that is no longer the directory the caller checked adds nothing either.
  TempTree tree;
  tree.folder("a");
  struct stat st {};
  ASSERT_EQ(stat(tree.path("a").c_str(), &st), 0);
  const cleaner::FileIdentity other{static_cast<std::uint64_t>(st.st_dev),
                                    static_cast<std::uint64_t>(st.st_ino) + 1};
  cleaner::WalkOptions options;
  options.rootIdentity = &other;
  CollectDirectories("C:\\", tree.path("a"), dirs, options);
  EXPECT_TRUE(dirs.empty());
}

// Builds and removes a chain of `depth` folders named "d" below `root` through descriptors,
// since its paths are far longer than PATH_MAX.
class DeepChain {
 public:
  DeepChain(const std::string& root, int depth) : root_(root), depth_(depth) {
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth; ++i) {
      mkdirat(fd, "d", 0755);
      int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
      close(fd);
      fd = next;
    }
    close(openat(fd, "Deep.BAK", O_CREAT | O_WRONLY, 0644));
    close(fd);
  }
  ~DeepChain() { removeBelow(open(root_.c_str(), O_RDONLY | O_DIRECTORY), depth_); }

 private:
  static void removeBelow(int fd, int levels) {
    if (levels > 0) {
      removeBelow(openat(fd, "d", O_RDONLY | O_DIRECTORY), levels - 1);
      unlinkat(fd, "d", AT_REMOVEDIR);
    } else {
      unlinkat(fd, "Deep.BAK", 0);
    }
    close(fd);
  }
  std::string root_;
  int depth_;
};

int openDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

// A scratch folder in memory where there is one: creating and removing thousands of folders
// on a disk that discards freed blocks synchronously takes many seconds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        access("/dev/shm", W_OK) == 0
            ? "/dev/shm/tarnwick-deep-XXXXXX"
            : (std::filesystem::temp_directory_path() / "tarnwick-deep-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    if (!path_.empty()) rmdir(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(DirectoryWalk, FourThousandLevelsDeepWithFewDescriptors) {
  ScratchFolder tree;
  ASSERT_FALSE(tree.path().empty());
  const int depth = 4000;
  DeepChain chain(tree.path(), depth);

  platform::fake::CountingPump pump;
  int before = openDescriptors();
  int most = 0;
  pump.actions.push_back({depth, [&] { most = openDescriptors(); }});
  cleaner::WalkOptions options;
  options.pump = &pump;
  options.maxOpen = 16;
  options.threads = 1;
  DirList dirs;
  CollectDirectories("C:\\", tree.path(), dirs, options);
  ASSERT_EQ(dirs.size(), std::size_t(depth) + 1);
  // Once per directory, and more where a folder was waited for longer than the pump interval
  // (a slow or busy machine).
  EXPECT_GE(pump.calls, depth + 1);
  EXPECT_LE(most - before, 20);
  EXPECT_GT(dirs.back().realPath.size(), 8000u);

  // Listing the deepest folder still works, relative to its open ancestors.
  cleaner::DirectoryChain opener(16);
  std::vector<cleaner::ListedFile> found;
  cleaner::MaskSet masks({"*.bak"}, {});
  for (std::uint32_t i = 0; i < dirs.size(); ++i)
    cleaner::ListFiles(opener, dirs, i, masks, {}, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].dir, std::uint32_t(depth));
  EXPECT_EQ(found[0].name, "Deep.BAK");
  EXPECT_LE(opener.openCount(), 17u);

  // The delete reaches the file again from the root, folder by folder, just as frugally.
  auto shared = std::make_shared<DirList>(std::move(dirs));
  const FoundFileTable row = MakeFoundFile(
      shared, found[0].dir, found[0].name,
      cleaner::EntryFacts{found[0].identity, found[0].type, found[0].size, found[0].modified});
  cleaner::TreeReach reach(16);
  before = openDescriptors();
  EXPECT_TRUE(DeleteRow(reach, row).ok());
  EXPECT_LE(openDescriptors() - before, 16);
  EXPECT_EQ(RowFilePresence(reach, row), cleaner::RowPresence::Gone);
}

TEST(DirectoryWalk, ListingDuringTheWalkEqualsListingAfterIt) {
  // Two roots walked into one list: the files carry indices into the whole list.
  TempTree tree;
  tree.file("c/Top.BAK", 3);
  tree.file("c/sub/a.tmp", 4);
  tree.file("c/sub/keep.txt");
  tree.file("d/x.bak", 5);
  tree.file("d/win386.swp");
  tree.folder("d/dir.bak");
  tree.symlink("d/link.bak", tree.path("d/x.bak"));
  const cleaner::MaskSet masks({"*.bak", "*.tmp", "*.swp"}, {"win386.swp"});

  DirList walked;
  std::vector<cleaner::ListedFile> during;
  cleaner::WalkOptions options;
  options.listMasks = &masks;
  options.listed = &during;
  CollectDirectories("C:\\", tree.path("c").string(), walked, options);
  CollectDirectories("D:\\", tree.path("d").string(), walked, options);

  DirList again;
  CollectDirectories("C:\\", tree.path("c").string(), again);
  CollectDirectories("D:\\", tree.path("d").string(), again);
  cleaner::DirectoryChain chain;
  std::vector<cleaner::ListedFile> after;
  for (std::uint32_t i = 0; i < again.size(); ++i)
    cleaner::ListFiles(chain, again, i, masks, {}, after);

  EXPECT_EQ(RelativePaths(walked), RelativePaths(again));
  auto rows = [&](const DirList& dirs, const std::vector<cleaner::ListedFile>& files) {
    Paths out;
    for (const auto& f : files)
      out.push_back(dirs.path(f.dir) + f.name + " " + std::to_string(f.size) + " " +
                    std::to_string(f.includeHits) + "/" + std::to_string(f.negativeHits));
    return out;
  };
  Paths found = rows(walked, during);
  EXPECT_EQ(found, rows(again, after));
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (Paths{"C:\\Top.BAK 3 1/0", "C:\\sub\\a.tmp 4 1/0",
                   "D:\\link.bak " + std::to_string(tree.path("d/x.bak").string().size()) + " 1/0",
                   "D:\\win386.swp 0 1/1", "D:\\x.bak 5 1/0"}));
}

TEST(DirectoryWalk, VisitorSeesEachDirectoryBeforeItsEntries) {
  TempTree tree;
  tree.file("one.txt", 2);
  tree.file("sub/two.txt");
  tree.folder("sub/deeper");
  tree.symlink("link", tree.path("sub"));
  ASSERT_EQ(mkfifo(tree.path("sub/pipe").c_str(), 0600), 0);

  // Records what it is shown; a pipe opened for reading would hang the walk, so the test
  // only finishing already says it is never opened.
  struct Recorder : cleaner::WalkVisitor {
    Paths seen;
    bool examine(int fd, const char* name, unsigned char,
                 cleaner::EntryFacts& facts) const override {
      struct stat st {};
      if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) facts = cleaner::FactsOf(st);
      return true;
    }
    void directory(std::uint32_t index) override { seen.push_back("dir " + std::to_string(index)); }
    void file(std::uint32_t dir, const char* name, unsigned char type,
              const cleaner::EntryFacts& facts) override {
      seen.push_back(std::to_string(dir) + " " + name + " " + std::to_string(type) +
                     (facts.type != 0 ? "" : " unreadable"));
    }
  } recorder;
  DirList dirs;
  cleaner::WalkOptions options;
  options.visitor = &recorder;
  CollectDirectories("C:\\", tree.root().string(), dirs, options);

  ASSERT_EQ(RelativePaths(dirs), (Paths{"", "sub\\", "sub\\deeper\\"}));
  // Within one directory the listing order is the system's; compare each directory's part.
  auto part = [&](std::size_t from, std::size_t to) {
    Paths p(recorder.seen.begin() + from, recorder.seen.begin() + to);
    std::sort(p.begin(), p.end());
    return p;
  };
  ASSERT_EQ(recorder.seen.size(), 7u);
  EXPECT_EQ(recorder.seen[0], "dir 0");
  const auto entry = [](const char* text, unsigned char type) {
    return text + (" " + std::to_string(type));
  };
  EXPECT_EQ(part(1, 3), (Paths{entry("0 link", DT_LNK), entry("0 one.txt", DT_REG)}));
  EXPECT_EQ(recorder.seen[3], "dir 1");
  EXPECT_EQ(part(4, 6), (Paths{entry("1 pipe", DT_FIFO), entry("1 two.txt", DT_REG)}));
  EXPECT_EQ(recorder.seen[6], "dir 2");
}

TEST(FileListing, ListsFilesAndLinksToFilesOnly) {
  TempTree tree;
  tree.file("regular.dat", 5);
  tree.file("back\\slash.dat");
  tree.folder("folder.dat");
  tree.symlink("to-file.dat", tree.path("regular.dat"));
  tree.symlink("broken.dat", tree.path("nowhere"));
  tree.symlink("to-folder.dat", tree.path("folder.dat"));
  ASSERT_EQ(mkfifo(tree.path("pipe.dat").c_str(), 0644), 0);
  EXPECT_EQ(ListNames(tree.root().string(), {"*.*"}),
            (Paths{"broken.dat", "regular.dat", "to-file.dat"}));

  // A link is measured as itself.
  DirList dirs;
  CollectDirectories("C:\\", tree.root().string(), dirs);
  cleaner::DirectoryChain chain;
  std::vector<cleaner::ListedFile> found;
  cleaner::ListFiles(chain, dirs, 0, cleaner::MaskSet({"*.dat"}, {"regular.*"}), {}, found);
  for (const auto& f : found) {
    if (f.name == "regular.dat") {
      EXPECT_EQ(f.size, 5);
      EXPECT_EQ(f.negativeHits, 1);
    }
    if (f.name == "to-file.dat") {
      EXPECT_EQ(f.size, static_cast<std::int64_t>(tree.path("regular.dat").string().size()));
    }
  }
}

TEST(FileListing, DirectoryReplacedSinceTheWalkListsNothing) {
  TempTree tree;
  tree.file("sub/x.bak");
  DirList dirs;
  CollectDirectories("C:\\", tree.root().string(), dirs);
  ASSERT_EQ(dirs.size(), 2u);
  std::filesystem::rename(tree.path("sub"), tree.path("old"));
  tree.file("sub/y.bak");  // a new folder under the old name
  cleaner::DirectoryChain chain;
  std::vector<cleaner::ListedFile> found;
  cleaner::ListFiles(chain, dirs, 1, cleaner::MaskSet({"*.bak"}, {}), {}, found);
  EXPECT_TRUE(found.empty());
}

TEST(FileListing, OwnedOnlySkipsOtherUsersFilesAndFolders) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  TempTree tree;
  tree.file("mine.tmp");
  tree.file("theirs.tmp");
  tree.file("theirs/inside.tmp");
  tree.folder("mine/sub");
  ASSERT_EQ(chown(tree.path("theirs.tmp").c_str(), 4321, 4321), 0);
  ASSERT_EQ(chown(tree.path("theirs").c_str(), 4321, 4321), 0);

  cleaner::WalkOptions walk;
  walk.ownedOnly = true;
  walk.owner = 0;
  DirList dirs;
  CollectDirectories("C:\\", tree.root().string(), dirs, walk);
  Paths p = RelativePaths(dirs);
  std::sort(p.begin(), p.end());
  EXPECT_EQ(p, (Paths{"", "mine\\", "mine\\sub\\"}));

  cleaner::DirectoryChain chain;
  std::vector<cleaner::ListedFile> found;
  cleaner::ListFiles(chain, dirs, 0, cleaner::MaskSet({"*.*"}, {}), {true, 0}, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "mine.tmp");
}

}  // namespace
