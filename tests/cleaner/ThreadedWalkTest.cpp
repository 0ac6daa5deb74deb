// The walk on several threads gives exactly what it gives on one: the same folders in the
// same order, the same listed files, the same visitor calls and progress, on random trees,
// on a folder of 100,000 files and with a tight limit of open files; and a stop ends every
// worker.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryWalk.h"
#include "platform/fake/FakeDirectoryReaders.h"
#include "platform/fake/FakePlatform.h"
#include "support/ProcessThreads.h"
#include "support/RandomTree.h"
#include "support/TempTree.h"

namespace {

using cleaner::DirList;
using testsupport::TempTree;

// Writes down every call a search could see, with everything it is given.
struct Recorder : cleaner::WalkVisitor, cleaner::WalkProgress {
  std::ostringstream out;
  bool examine(int fd, const char* name, unsigned char type,
               cleaner::EntryFacts& facts) const override {
    struct stat st;
    if (type == DT_LNK || fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return type != DT_FIFO;
    facts.size = st.st_size;
    facts.modified = st.st_mtim.tv_sec;
    facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return true;
  }
  void directory(std::uint32_t index) override { out << "dir " << index << '\n'; }
  void file(std::uint32_t dir, const char* name, unsigned char type,
            const cleaner::EntryFacts& f) override {
    out << "file " << dir << ' ' << name << ' ' << int(type) << ' ' << f.size << ' ' << f.modified
        << ' ' << f.identity.inode << '\n';
  }
  void folderWalked(const cleaner::WalkCounts& c, const std::string& realPath) override {
    out << "walked " << c.foldersDone << '/' << c.foldersFound << ' ' << c.filesFound << ' '
        << realPath << '\n';
  }
};

// Everything one walk of `root` gives, as text.
std::string Walk(const std::string& root, int threads, cleaner::WalkOptions options = {}) {
  Recorder recorder;
  std::vector<cleaner::ListedFile> listed;
  const cleaner::MaskSet masks({"*.tmp", "*.bak", "~*.*", "*.dat"}, {"same.*"});
  options.threads = threads;
  options.visitor = &recorder;
  options.progress = &recorder;
  options.listMasks = &masks;
  options.listed = &listed;
  DirList dirs;
  cleaner::CollectDirectories("C:\\", root, dirs, options);
  std::ostringstream out;
  for (const auto& d : dirs) out << d.path << '|' << d.realPath << '|' << d.identity.inode << '\n';
  for (const auto& f : listed)
    out << f.dir << ' ' << f.name << ' ' << f.includeHits << ' ' << f.negativeHits << ' ' << f.size
        << ' ' << f.modified << ' ' << f.identity.inode << ' ' << f.type << '\n';
  return out.str() + recorder.out.str();
}

TEST(ThreadedWalk, RandomTreesGiveTheSameResultsOnOneTwoFourAndSixteenThreads) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    TempTree tree;
    testsupport::BuildRandomTree(tree.root(), seed);
    const std::string root = tree.root().string();
    const std::string mount = (tree.root() / "mnt").string();

    cleaner::WalkOptions plain;
    cleaner::WalkOptions mounted;  // "mnt" is another file system
    mounted.deviceOf = [&](const std::string& path, std::uint64_t dev) {
      return path.rfind(mount, 0) == 0 ? dev + 1 : dev;
    };
    cleaner::WalkOptions owned;  // folders of another user are left out
    owned.ownedOnly = true;
    owned.owner = geteuid();
    if (geteuid() == 0) chown((tree.root() / "mnt").c_str(), 4321, 4321);

    for (const auto& options : {plain, mounted, owned}) {
      const std::string one = Walk(root, 1, options);
      EXPECT_NE(one.find("deep.tmp"), std::string::npos);
      EXPECT_EQ(Walk(root, 2, options), one) << "seed " << seed;
      EXPECT_EQ(Walk(root, 4, options), one) << "seed " << seed;
      EXPECT_EQ(Walk(root, 16, options), one) << "seed " << seed;
    }
    EXPECT_EQ(Walk(root, 2, mounted).find(mount + "|"), std::string::npos);
  }
}

TEST(ThreadedWalk, UnreadableFoldersAreLeftOutAlikeForAnotherUser) {
  // Root reads every folder; the folders only root may read are tested as a user who cannot.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  TempTree tree;
  testsupport::BuildRandomTree(tree.root(), 7);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const std::string one = Walk(tree.root().string(), 1);
    const bool same = Walk(tree.root().string(), 2) == one && Walk(tree.root().string(), 4) == one;
    const bool closedLeftOut =
        one.find("closed\\") == std::string::npos && one.find("d0_") != std::string::npos;
    _exit(same && closedLeftOut ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ThreadedWalk, HundredThousandFilesInOneFolder) {
  TempTree tree = TempTree::inMemory();
  testsupport::FillFolder(tree.path("a/many"), 100000);
  tree.file("a/before/x.tmp");
  tree.file("a/z/after.bak");
  const std::string one = Walk(tree.root().string(), 1);
  EXPECT_NE(one.find("f99999.dat"), std::string::npos);
  EXPECT_EQ(Walk(tree.root().string(), 2), one);
  EXPECT_EQ(Walk(tree.root().string(), 4), one);
}

TEST(ThreadedWalk, AFolderLongerThanOneListingBufferIsReadToItsEnd) {
  // A listing ends a folder early where the file system fills the buffer; these folders
  // take several buffers, on the disk's file system and in memory.
  for (bool inMemory : {false, true}) {
    TempTree tree = inMemory ? TempTree::inMemory() : TempTree();
    testsupport::FillFolder(tree.path("many"), 5000);
    for (int threads : {1, 2}) {
      const std::string walk = Walk(tree.root().string(), threads);
      std::size_t files = 0;
      for (std::size_t at = walk.find("\nfile "); at != std::string::npos;
           at = walk.find("\nfile ", at + 1))
        ++files;
      EXPECT_EQ(files, 5000u) << threads << " threads";
    }
  }
}

TEST(ThreadedWalk, FoldersLeftOutDoNotHoldTheWorkersBackForGood) {
  // Workers wait while too much is read ahead of the caller's thread. Folders the walk leaves
  // out must count as handed on; otherwise, after more of them than the limit, the workers
  // would wait for the rest of the walk and leave every later folder to the caller's thread.
  TempTree tree = TempTree::inMemory();
  tree.file("p/x");
  tree.file("q/x");
  // The folder listed first holds the folders left out (faked mounts), the other the folders
  // the workers should still read.
  std::vector<std::string> order;
  const int root = ::open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  cleaner::ForEachEntry(root, [&](const char* name, unsigned char) { order.push_back(name); });
  ::close(root);
  ASSERT_EQ(order.size(), 2u);
  for (int i = 0; i < 50; ++i)
    std::filesystem::create_directory(tree.path(order[0] + "/m" + std::to_string(i)));
  for (int i = 0; i < 200; ++i) tree.file(order[1] + "/d" + std::to_string(i) + "/f");

  struct ThreadCounter : cleaner::WalkVisitor {
    std::thread::id caller = std::this_thread::get_id();
    mutable std::atomic<int> byWorkers{0};
    bool examine(int, const char*, unsigned char, cleaner::EntryFacts&) const override {
      if (std::this_thread::get_id() != caller) ++byWorkers;
      return false;
    }
    void file(std::uint32_t, const char*, unsigned char, const cleaner::EntryFacts&) override {}
  } counter;
  const std::string mounts = "/" + order[0] + "/m", data = "/" + order[1] + "/d";
  cleaner::WalkOptions options;
  options.threads = 2;
  options.readAheadLimit = 8;
  options.visitor = &counter;
  options.deviceOf = [&](const std::string& path, std::uint64_t device) {
    if (path.find(mounts) != std::string::npos) return device + 1;
    // The caller's thread leaves the worker time to take folders of its own.
    if (std::this_thread::get_id() == counter.caller && path.find(data) != std::string::npos)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return device;
  };
  DirList dirs;
  cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);
  EXPECT_EQ(dirs.size(), 1u + 2 + 200);
  EXPECT_GT(counter.byWorkers.load(), 0);
}

TEST(ThreadedWalk, AStopEndsEveryWorkerAndAddsNothingMore) {
  TempTree tree = TempTree::inMemory();
  for (int i = 0; i < 40; ++i) testsupport::FillFolder(tree.path("d" + std::to_string(i)), 500);
  for (int threads : {4, 16}) {
    SCOPED_TRACE(threads);
    const int before = testsupport::ThreadsOf(getpid());

    // After the first few folders the workers are held until the stop, so they are surely
    // all there when it comes, and must let go of the folders they hold. The caller's
    // thread, which only hands on what they read, takes the stop.
    std::atomic<int> opened{0};
    std::atomic<bool> released{false};
    const std::thread::id caller = std::this_thread::get_id();
    platform::fake::CountingPump pump;
    bool stop = false;
    int threadsDuringWalk = 0;
    pump.actions.push_back({5, [&] {
                              threadsDuringWalk = testsupport::ThreadsOf(getpid());
                              stop = true;
                              released = true;
                            }});
    cleaner::WalkOptions options;
    options.threads = threads;
    options.pump = &pump;
    options.stopRequested = &stop;
    options.deviceOf = [&](const std::string&, std::uint64_t device) {
      if (std::this_thread::get_id() != caller && ++opened > 8)
        for (int waited = 0; !released && waited < 10000; ++waited)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return device;
    };
    DirList dirs;
    cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);

    EXPECT_EQ(threadsDuringWalk, before + threads);
    EXPECT_EQ(testsupport::ThreadsAfterJoin(getpid(), before), before);  // none left behind
    EXPECT_LT(dirs.size(), 41u);
    EXPECT_EQ(pump.calls, 5);  // nothing pumped after the stop
  }
}

TEST(ThreadedWalk, DeepChainStaysWithinATightLimitOfOpenFiles) {
  // 4,000 levels under a limit of 64 (and of 1,024) open files, with up to 64 readers: no
  // reader runs out of descriptors.
  TempTree tree = TempTree::inMemory();
  int fd = open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < 4000; ++i) {
    mkdirat(fd, "d", 0755);
    if (i % 500 == 0) mkdirat(fd, "side", 0755);
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(openat(fd, "end.tmp", O_CREAT | O_WRONLY, 0644));
  close(fd);

  // A folder that could not be opened for want of descriptors would be missing, and the
  // output would differ from that of one thread.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const std::string one = Walk(tree.root().string(), 1);
  EXPECT_NE(one.find(" end.tmp "), std::string::npos);
  const struct {
    rlim_t limit;
    int threads;
  } cases[] = {{64, 4}, {64, 16}, {64, 64}, {1024, 16}, {1024, 64}};
  for (const auto& c : cases) {
    struct rlimit tight = saved;
    tight.rlim_cur = std::min(c.limit, saved.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    const std::string walked = Walk(tree.root().string(), c.threads);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(walked, one) << c.threads << " threads, limit " << c.limit;
  }

  // The clean-up goes through descriptors too: the paths are far longer than PATH_MAX.
  std::function<void(int)> removeBelow = [&](int dir) {
    for (const char* name : {"d", "side"}) {
      int sub = openat(dir, name, O_RDONLY | O_DIRECTORY);
      if (sub < 0) continue;
      removeBelow(sub);
      unlinkat(dir, name, AT_REMOVEDIR);
    }
    unlinkat(dir, "end.tmp", 0);
    close(dir);
  };
  removeBelow(open(tree.root().c_str(), O_RDONLY | O_DIRECTORY));
}

TEST(ThreadedWalk, AutomaticThreadsFollowTheStorageOfTheRoots) {
  platform::fake::FakeDirectoryReaders readers(16);
  readers.set("/spin", 2);
  readers.set("/net", 8);
  readers.set("/huge", 500);
  cleaner::WalkOptions options;
  options.readers = &readers;
  const struct {
    int requested;
    std::vector<std::string> roots;
    int threads;
  } cases[] = {
      {0, {"/spin/a"}, 2},
      {0, {"/spin/a", "/net/b"}, 8},  // several devices: the largest
      {0, {"/spin", "/ssd", "/net"}, 16},
      {0, {"/huge"}, 64},
      {-3, {"/net/x"}, 8},  // outside 1..64: automatic
      {3, {"/spin/a"}, 3},  // an explicit number always wins
      {64, {"/spin/a"}, 64},
  };
  for (const auto& c : cases)
    EXPECT_EQ((options.threads = c.requested, cleaner::ChooseWalkThreads(options, c.roots)),
              c.threads)
        << c.requested << " " << c.roots.size();
  options.threads = 0;
  options.readers = nullptr;
  EXPECT_EQ(cleaner::ChooseWalkThreads(options, {"/spin"}), cleaner::WalkThreads(0));

  // A walk asks about its resolved root. The readers it was told of are the most it starts:
  // on a file system in memory, which it never waits for, it may start fewer (as many as the
  // cores) and says how many it started.
  TempTree tree = TempTree::inMemory();
  for (int i = 0; i < 30; ++i) tree.file("d" + std::to_string(i) + "/f");
  const std::string root = std::filesystem::canonical(tree.root()).string();
  readers.set(root, 6);
  const int before = testsupport::ThreadsOf(getpid());
  int during = 0;
  int started = 0;
  platform::fake::CountingPump pump;
  pump.actions.push_back({3, [&] { during = testsupport::ThreadsOf(getpid()); }});
  options.readers = &readers;
  options.pump = &pump;
  options.readersStarted = &started;
  DirList dirs;
  cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);
  EXPECT_EQ(dirs.size(), 31u);
  EXPECT_GE(started, 2);
  EXPECT_LE(started, 6);
  EXPECT_GE(during, before + 2);
  EXPECT_LE(during, before + started);
  EXPECT_EQ(readers.asked().back(), root);
}

}  // namespace
