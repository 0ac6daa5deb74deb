// What keeps a walk inside its tree, on one thread and on several: a folder swapped for a
// link while the walk runs is not entered, no mount point is entered whatever its device,
// only the root's own service folders are left out, and the folders that cannot be read
// are counted - but not those a rule leaves out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/TempDir.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using cleaner::CollectDirectories;
using cleaner::DirList;
using cleaner::EntryFacts;
using cleaner::FileIdentity;
using cleaner::WalkOptions;

constexpr uid_t kUser = 47120;

FileIdentity identityAt(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::vector<std::string> relativePaths(const DirList& dirs) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < dirs.size(); ++i) paths.push_back(dirs.path(i).substr(3));
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Every file name the walk showed its visitor.
class Names : public cleaner::WalkVisitor {
 public:
  void file(std::uint32_t, const char* name, unsigned char, const EntryFacts&) override {
    names.emplace_back(name);
  }
  bool saw(const std::string& name) const {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  std::vector<std::string> names;
};

// The first time any thread meets a file named "trigger", swaps every sibling folder of the
// folder being read (top/s0 ... top/s7, already listed as folders) for a link to "outside".
class SwapSiblingsForLinks : public Names {
 public:
  SwapSiblingsForLinks(const fs::path& top, const fs::path& outside, int count)
      : top_(top), outside_(outside), count_(count) {}
  bool examine(int fd, const char* name, unsigned char, EntryFacts&) const override {
    if (std::string(name) != "trigger" || swapped_.exchange(true)) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    struct stat reading {};
    ::fstat(fd, &reading);
    for (int i = 0; i < count_; ++i) {
      const fs::path sibling = top_ / ("s" + std::to_string(i));
      struct stat st {};
      if (::lstat(sibling.c_str(), &st) != 0 || st.st_ino == reading.st_ino) continue;
      fs::rename(sibling, top_ / ("gone" + std::to_string(i)));
      fs::create_directory_symlink(outside_, sibling);
      ++links_;
    }
    return true;
  }
  int links() const { return links_; }

 private:
  fs::path top_, outside_;
  int count_;
  mutable std::atomic<bool> swapped_{false};
  mutable std::mutex mutex_;
  mutable int links_ = 0;
};

TEST(WalkGuards, AFolderSwappedForALinkDuringTheWalkIsNotEntered) {
  struct Case {
    int threads;
    std::size_t maxOpen;  // 0: no folder kept open, every one reached again by its path
  };
  for (const Case c : {Case{1, 48}, Case{1, 0}, Case{2, 48}, Case{2, 0}, Case{4, 48}}) {
    const std::string what =
        std::to_string(c.threads) + " threads, " + std::to_string(c.maxOpen) + " open";
    // With several readers the others may have opened every sibling before the swap (a busy
    // machine): such a round still must not leave the folder, and the next round races again.
    bool swappedBeforeOpened = false;
    for (int round = 0; round < 20 && !swappedBeforeOpened; ++round) {
      testsupport::TempTree tree;
      constexpr int kSiblings = 8;
      for (int i = 0; i < kSiblings; ++i) {
        tree.file("walk/top/s" + std::to_string(i) + "/trigger");
        tree.file("walk/top/s" + std::to_string(i) + "/mine.tmp");
      }
      tree.file("outside/secret.tmp");
      tree.file("outside/deeper/secret2.tmp");
      SwapSiblingsForLinks visitor(tree.path("walk/top"), tree.path("outside"), kSiblings);
      DirList dirs;
      std::uint64_t unreadable = 0;
      WalkOptions options;
      options.threads = c.threads;
      options.maxOpen = c.maxOpen;
      options.visitor = &visitor;
      options.unreadableFolders = &unreadable;
      CollectDirectories("C:\\", tree.path("walk").string(), dirs, options);

      // The race happened: siblings were listed as folders and then became links.
      ASSERT_GT(visitor.links(), 0) << what;
      EXPECT_FALSE(visitor.saw("secret.tmp")) << what;
      EXPECT_FALSE(visitor.saw("secret2.tmp")) << what;
      const FileIdentity outside = identityAt(tree.path("outside"));
      for (std::size_t i = 0; i < dirs.size(); ++i)
        EXPECT_FALSE(dirs.identity(i).inode == outside.inode) << what << ": " << dirs.path(i);
      // Siblings swapped before they were opened are left out, not counted as unreadable.
      const auto paths = relativePaths(dirs);
      swappedBeforeOpened = std::count_if(paths.begin(), paths.end(), [](const std::string& p) {
                              return p.rfind("top\\s", 0) == 0;
                            }) < kSiblings;
      EXPECT_EQ(unreadable, 0u) << what;
    }
    EXPECT_TRUE(swappedBeforeOpened) << what << ": no sibling was swapped before it was opened";
  }
}

TEST(WalkGuards, AFolderReachedAgainByItsPathPassesNoLinkOnTheWay) {
  // A walk reaches a folder whose descriptor it let go again from "/" by its path; a link
  // put in place of a folder above it is not passed, even to the very same folder.
  testsupport::TempTree tree;
  tree.folder("a/b/c");
  const std::string path = (fs::canonical(tree.root()) / "a/b/c").string();
  const FileIdentity c = identityAt(path);
  EXPECT_GE(cleaner::DirectoryChain().open(path, &c), 0);
  fs::rename(tree.path("a"), tree.path("a.real"));
  fs::create_directory_symlink(tree.path("a.real"), tree.path("a"));
  EXPECT_LT(cleaner::DirectoryChain().open(path, &c), 0);
}

TEST(WalkGuards, OnlyTheRootsOwnServiceFoldersAreLeftOut) {
  testsupport::TempTree tree;
  for (const char* folder : {".X11-unix", "systemd-private-abc", "keep", "keep/.cache",
                             "keep/systemd-private-def", "keep/.cache/systemd-private-ghi"})
    tree.folder(folder);
  for (int threads : {1, 2}) {
    DirList dirs;
    WalkOptions options;
    options.threads = threads;
    options.skipBelowRoot = cleaner::IsProtectedTempChild;
    CollectDirectories("T:\\", tree.root().string(), dirs, options);
    EXPECT_EQ(relativePaths(dirs), (std::vector<std::string>{"", "keep\\", "keep\\.cache\\",
                                                             "keep\\.cache\\systemd-private-ghi\\",
                                                             "keep\\systemd-private-def\\"}))
        << threads << " threads";
  }
}

// walkroot/a/x.tmp, walkroot/a/bound (where "data" is bound), walkroot/self (where
// walkroot/a is bound again), data/secret.tmp.
bool WalkStaysOutOfBindMounts(const fs::path& base) {
  const fs::path root = base / "walkroot";
  if (!testsupport::BindMount((base / "data").c_str(), (root / "a/bound").c_str()) ||
      !testsupport::BindMount((root / "a").c_str(), (root / "self").c_str()))
    _exit(77);
  // The case that matters: the mounts lie on the very device of the walk's root.
  if (identityAt(root / "a/bound").device != identityAt(root).device) return false;
  for (int threads : {1, 2, 4}) {
    for (bool ownFolders : {false, true}) {
      DirList dirs;
      Names names;
      std::uint64_t unreadable = 0;
      WalkOptions options;
      options.threads = threads;
      options.visitor = &names;
      options.unreadableFolders = &unreadable;
      if (ownFolders) {  // a folder to empty
        options.trustedRoot = true;
        options.ownedOnly = true;
        options.owner = geteuid();
      }
      CollectDirectories("C:\\", root.string(), dirs, options);
      if (relativePaths(dirs) != std::vector<std::string>{"", "a\\"} || names.saw("secret.tmp") ||
          !names.saw("x.tmp") || unreadable != 0)
        return false;
    }
  }
  return true;
}

TEST(WalkGuards, NoWalkEntersAMountPointOfTheSameFileSystem) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  testsupport::TempTree tree;
  tree.file("walkroot/a/x.tmp");
  tree.folder("walkroot/a/bound");
  tree.folder("walkroot/self");
  tree.file("data/secret.tmp");
  const auto answer =
      testsupport::InPrivateMounts([&] { return WalkStaysOutOfBindMounts(tree.root()); });
  if (answer == testsupport::ChildAnswer::Refused)
    GTEST_SKIP() << "this system refuses a private mount namespace or a bind mount";
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes);
}

TEST(WalkGuards, FoldersThatCannotBeReadAreCountedAndThoseLeftOutByARuleAreNot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  testsupport::TempTree tree;
  ::chmod(tree.root().c_str(), 0755);
  const fs::path root = tree.folder("root");
  tree.folder("root/open/closed1");    // the user's, mode 0 below
  tree.folder("root/closed2/inside");  // the user's, mode 0 below
  tree.folder("root/foreign");         // root's, mode 0700: left out in a walk of own folders
  tree.folder("root/.private");        // the user's, mode 0: one of the root's service folders
  for (const char* folder : {"root", "root/open", "root/open/closed1", "root/closed2",
                             "root/closed2/inside", "root/.private"})
    ::chown(tree.path(folder).c_str(), kUser, kUser);
  ::chmod(tree.path("root/open/closed1").c_str(), 0);
  ::chmod(tree.path("root/closed2").c_str(), 0);
  ::chmod(tree.path("root/.private").c_str(), 0);
  ::chmod(tree.path("root/foreign").c_str(), 0700);

  const auto answer = testsupport::AsUser(kUser, [&] {
    for (int threads : {1, 2}) {
      for (bool ownFolders : {false, true}) {
        DirList dirs;
        std::uint64_t unreadable = 0;
        WalkOptions options;
        options.threads = threads;
        options.unreadableFolders = &unreadable;
        options.skipBelowRoot = cleaner::IsProtectedTempChild;
        if (ownFolders) {
          options.trustedRoot = true;
          options.ownedOnly = true;
          options.owner = kUser;
        }
        CollectDirectories("C:\\", root.string(), dirs, options);
        // Without the rule of own folders root's closed folder is one more.
        if (unreadable != (ownFolders ? 2u : 3u) || dirs.size() != 2) return false;
      }
    }
    // A root that cannot be opened counts too.
    std::uint64_t unreadable = 0;
    WalkOptions options;
    options.unreadableFolders = &unreadable;
    DirList dirs;
    CollectDirectories("C:\\", tree.path("root/closed2/inside").string(), dirs, options);
    return unreadable == 1 && dirs.empty();
  });
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes);
}

}  // namespace
