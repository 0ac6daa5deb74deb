// The walk on a mount that stops answering, over a seam: a visitor whose call (made as the
// walk's own calls are, under the reader's deadline) blocks until the test lets it go. The
// walk must end while the call is still blocked, count the folder as unreadable, leave the
// mount alone for the rest of the search, and end at once on a stop; a slow call that
// answers in time is waited for. Each case runs in a child with a watchdog (so no reader it
// leaves behind can meet the thread counts of other tests), and lets the blocked call go
// before it ends, so that the reader left behind goes on without the walk it came from.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StandardCleanFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "platform/fake/FakePlatform.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"

namespace {

using namespace std::chrono_literals;
using testsupport::TempTree;

// A visitor whose call for every file named "block" blocks until `released`, and whose call
// for every other file takes `slow`.
struct BlockingVisitor : cleaner::WalkVisitor {
  mutable std::atomic<bool> blocked{false};
  mutable std::atomic<bool> returned{false};  // the blocked call has returned
  std::atomic<bool> released{false};
  std::chrono::milliseconds slow{0};
  std::atomic<int> files{0};
  bool examine(int, const char* name, unsigned char, cleaner::EntryFacts&) const override {
    return cleaner::WatchedCall(
               [&] {
                 if (std::string(name) == "block") {
                   blocked = true;
                   for (int i = 0; !released && i < 30000; ++i) std::this_thread::sleep_for(1ms);
                   returned = true;
                 } else if (slow.count() > 0) {
                   std::this_thread::sleep_for(slow);
                 }
                 return 0;
               },
               -1) == 0;
  }
  void file(std::uint32_t, const char*, unsigned char, const cleaner::EntryFacts&) override {
    ++files;
  }
};

// The progress box as the window has it: records the second line and whether it shows.
struct WaitRecorder : testsupport::RecordingProgress {
  std::vector<std::string> named;  // what the walk told of the folder it waits for
  bool label2Visible = false;
  void waitingFor(const std::string& drivePath, const std::string& realPath) override {
    named.push_back(drivePath);
    RecordingProgress::waitingFor(drivePath, realPath);
  }
  void setLabel2Visible(bool visible) override { label2Visible = visible; }
};

bool Listed(const cleaner::DirList& dirs, const std::string& path) {
  for (const auto& d : dirs)
    if (d.path == path) return true;
  return false;
}

// Lets the blocked call go and waits (bounded) until the reader left behind in it has gone
// on: it must end without touching the walk, which is gone.
std::string Release(BlockingVisitor& visitor) {
  visitor.released = true;
  for (int i = 0; !visitor.returned && i < 10000; ++i) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);  // time for it to come out of the walk's code
  return visitor.returned ? "" : "the blocked call never returned";
}

TEST(HungWalk, AMissedCallCountsItsFolderUnreadableAndTheMountStaysHung) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_CHILD_PASSES([threads]() -> std::string {
      TempTree tree = TempTree::inMemory();
      tree.file("a/f1");
      tree.file("b/block");
      tree.file("b/c/f2");
      BlockingVisitor visitor;
      WaitRecorder progress;
      std::uint64_t unreadable = 0;
      cleaner::WalkOptions options;
      options.threads = threads;
      options.visitor = &visitor;
      options.progress = &progress;
      options.unreadableFolders = &unreadable;
      options.callDeadline = 200ms;
      options.nameWaitAfter = 0ms;
      options.hung = std::make_shared<cleaner::HungMounts>();
      cleaner::DirList dirs;
      cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);

      CHILD_CHECK(visitor.blocked, "the walk never met the blocking call");
      CHILD_CHECK(!visitor.released, "the walk waited for the blocked call");
      CHILD_CHECK(unreadable >= 1, "the hung folder was not counted");
      CHILD_CHECK(!Listed(dirs, "C:\\b\\"), "the hung folder was added");
      CHILD_CHECK(!Listed(dirs, "C:\\b\\c\\"), "a folder below the hung one was read");
      CHILD_CHECK(!progress.named.empty() && !progress.named.front().empty(),
                  "the folder waited for was not named");
      CHILD_CHECK(progress.named.back().empty(), "the name stayed after the wait");
      CHILD_CHECK(progress.saw("label2:Čekám na složku: C:\\b\\"),
                  "the box did not name the folder");
      CHILD_CHECK(!progress.label2Visible, "the box kept the name after the wait");

      // The same mount again in this search: nothing is asked, the root counts.
      const std::uint64_t counted = unreadable;
      const int filesBefore = visitor.files;
      cleaner::DirList again;
      cleaner::CollectDirectories("C:\\", tree.root().string(), again, options);
      CHILD_CHECK(again.empty() && unreadable == counted + 1, "the hung mount was read again");
      CHILD_CHECK(visitor.files == filesBefore, "the hung mount was read again");

      return Release(visitor);
    });
  }
}

TEST(HungWalk, AStopEndsTheWalkWhileAReaderIsBlocked) {
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    EXPECT_CHILD_PASSES([threads]() -> std::string {
      TempTree tree = TempTree::inMemory();
      tree.file("b/block");
      for (int i = 0; i < 20; ++i) tree.file("d" + std::to_string(i) + "/f");
      BlockingVisitor visitor;
      bool stop = false;
      platform::fake::CountingPump pump;
      for (int call = 1; call < 1000; ++call)
        pump.actions.push_back({call, [&] { stop = stop || visitor.blocked; }});
      std::uint64_t unreadable = 0;
      cleaner::WalkOptions options;
      options.threads = threads;
      options.visitor = &visitor;
      options.pump = &pump;
      options.stopRequested = &stop;
      options.unreadableFolders = &unreadable;  // the deadline (10 s) is never reached
      cleaner::DirList dirs;
      cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);
      CHILD_CHECK(stop && !visitor.released, "the walk did not end on the stop");
      CHILD_CHECK(unreadable == 0, "a stop is no unreadable folder");
      return Release(visitor);
    });
  }
}

TEST(HungWalk, ASlowMountThatAnswersEveryCallInTimeIsReadToItsEnd) {
  EXPECT_CHILD_PASSES([]() -> std::string {
    // Each call takes a quarter of the deadline; the folder as a whole takes several times it.
    TempTree tree = TempTree::inMemory();
    for (int i = 0; i < 16; ++i) tree.file("slow/f" + std::to_string(i));
    BlockingVisitor visitor;
    visitor.slow = 50ms;
    std::uint64_t unreadable = 0;
    cleaner::WalkOptions options;
    options.threads = 1;
    options.visitor = &visitor;
    options.unreadableFolders = &unreadable;
    options.callDeadline = 200ms;
    cleaner::DirList dirs;
    cleaner::CollectDirectories("C:\\", tree.root().string(), dirs, options);
    CHILD_CHECK(visitor.files == 16 && unreadable == 0 && dirs.size() == 2u,
                "the slow folder was not read to its end");
    return "";
  });
}

}  // namespace
