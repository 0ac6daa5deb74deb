// The calls of a search and of a move that wait on a folder, over seams: a call that blocks
// until the test lets it go, made where the real one is (inside the deadline). The caller must
// go on while the call is still blocked, pump messages meanwhile, and treat the folder as one
// that does not answer. Each case runs in a child with a watchdog and lets the blocked call
// go before it ends, so no thread it leaves behind meets the thread counts of other tests.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StandardCleanFixture.h"
#include "cleaner/CallWatch.h"
#include "cleaner/MoveTarget.h"
#include "cleaner/TwinSearch.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"

namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::string>;

// A call that blocks until released (at most 30 s).
struct Held {
  std::atomic<bool> blocked{false};
  std::atomic<bool> released{false};
  std::atomic<bool> returned{false};
  void hold() {
    blocked = true;
    for (int i = 0; !released && i < 30000; ++i) std::this_thread::sleep_for(1ms);
    returned = true;
  }
  // Holds the first read that calls it, made as a reader's own calls are: inside its deadline.
  void holdFirstWatchedCall() {
    cleaner::WatchedCall(
        [this] {
          if (!blocked.exchange(true)) hold();
          return 0;
        },
        -1);
  }
  // Lets the call go and waits (bounded) until the thread left behind with it has gone on.
  std::string release() {
    released = true;
    for (int i = 0; !returned && i < 10000; ++i) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(50ms);  // time for it to come out of the code that called it
    return returned ? "" : "the blocked call never returned";
  }
};

class HungCalls : public testsupport::StandardCleanTest {
 protected:
  void SetUp() override {
    StandardCleanTest::SetUp();
    home = fp.makeFolder("home/anna");
    request.homeDirectory = home;
    settings.groupChecked = {true, false, false, false, false, false, false};
    settings.cleanUpRecycled = false;
  }

  cleaner::DiskCleanResult search() {
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    request.tempDir = cleaner::ComputeTempDir(services);
    return cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
  }

  std::string home;
};

// A protected folder that does not answer: no folder to empty can be shown not to be that
// folder or one above it, so none is emptied and none asked about; they count as unreadable.
// Only a drive root that does not answer leaves the temporary folder as it was, which the
// drive roots do not guard.
TEST_F(HungCalls, AProtectedFolderThatDoesNotAnswerLeavesTheFoldersToEmptyAlone) {
  struct Case {
    bool home;  // the home folder does not answer; otherwise drive D:'s root
    const char* otherDirs;
    Rows expected;
  };
  const Case cases[] = {{true, "H:\\;C:\\other\\", {}}, {false, "C:\\other\\", {"t:\\x.tmp"}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.otherDirs);
    EXPECT_CHILD_PASSES([&]() -> std::string {
      file(home, "junk.tmp");
      file(c, "other/y.tmp");
      file(t, "x.tmp");
      mapDrive('H', home);
      const std::string root = fp.makeFolder("d");
      mapDrive('D', root);
      settings.otherDirs = test.otherDirs;
      const std::string blocked = test.home ? home : root;
      Held held;
      request.beforeProtectedFolderRead = [&](const std::string& path) {
        if (path == blocked) held.hold();
      };
      const cleaner::DiskCleanResult result = search();
      CHILD_CHECK(held.blocked, "the protected folders were never read");
      CHILD_CHECK(!held.released, "the search waited for the blocked folder");
      CHILD_CHECK(shown(result) == test.expected, "a folder to empty was emptied");
      // The boxes answer Yes unless told otherwise: a question would empty the folder.
      for (const auto& box : fp.boxes.shown)
        CHILD_CHECK(box.caption != "Potvrzení", "a folder of unknown protection was asked about");
      CHILD_CHECK(result.unreadableFolders >= 1, "the folders left alone were not counted");
      return held.release();
    });
  }
}

// A move target whose checks do not answer is refused with its own reason, and the caller's
// messages are pumped meanwhile.
TEST(HungMoveTarget, AFolderThatDoesNotAnswerIsRefused) {
  EXPECT_CHILD_PASSES([]() -> std::string {
    testsupport::TempTree tree = testsupport::TempTree::inMemory();
    platform::fake::FakePlatform fp;
    Held held;
    int pumped = 0;
    cleaner::MoveTargetWait wait;
    wait.deadline = 200ms;
    wait.whileWaiting = [&pumped] { ++pumped; };
    wait.beforeCheck = [&held] { held.hold(); };
    const cleaner::MoveTarget target =
        cleaner::OpenMoveTarget(fp.drives, tree.folder("target").string(), {}, true, wait);
    CHILD_CHECK(held.blocked, "the checks never ran");
    CHILD_CHECK(!held.released, "the check waited for the blocked folder");
    CHILD_CHECK(target.refusal == cleaner::MoveTargetRefusal::NoAnswer && !target.fd,
                "the folder was not refused as not answering");
    CHILD_CHECK(cleaner::MoveTargetRefusalText(target.refusal, "C:\\cíl\\") ==
                    "Adresář pro přesun souborů neodpovídá:\r\nC:\\cíl\\",
                "wrong text");
    CHILD_CHECK(pumped > 0, "no messages were pumped");
    return held.release();
  });
}

// A content read that does not answer: the twin search ends while it is blocked, its files
// are left out, and their folder counts as unreadable.
TEST_F(HungCalls, AContentReadThatDoesNotAnswerLeavesItsFilesOut) {
  EXPECT_CHILD_PASSES([&]() -> std::string {
    for (const char* folder : {"a", "b"}) file(c, std::string(folder) + "/x.dat", 10);
    settings.twinsCheckContent = true;
    Held held;
    cleaner::TwinRequest twins;
    twins.driveLetters = {'C'};
    twins.beforeContentRead = [&held](std::string_view) { held.holdFirstWatchedCall(); };
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    const cleaner::TwinResult result =
        cleaner::StartDuplicates(services, settings, twins, progress, abortRequested);
    CHILD_CHECK(held.blocked, "the content was never read");
    CHILD_CHECK(!held.released, "the search waited for the blocked read");
    CHILD_CHECK(result.outcome == cleaner::TwinOutcome::NothingFound,
                "files of the hung device became twins");
    CHILD_CHECK(progress.counts.foldersUnreadable >= 1, "the folder was not counted");
    return held.release();
  });
}

}  // namespace

// Many copies (hashed, not compared side by side) equal in their first 4 KiB and different
// after it: the device stops answering when the whole files are read. No file of it was
// read whole, so none may be a twin on the strength of its first 4 KiB.
TEST_F(HungCalls, FilesLeftUnreadWholeOnAHungDeviceAreNoTwins) {
  EXPECT_CHILD_PASSES([&]() -> std::string {
    constexpr int kCopies = 20;
    for (int i = 0; i < kCopies; ++i) {
      const std::string p = file(c, "m" + std::to_string(10 + i) + "/x.dat");
      std::ofstream(p, std::ios::binary)
          << std::string(4096, 'h') << std::string(1000, static_cast<char>('A' + i));
    }
    settings.twinsCheckContent = true;
    settings.searchThreads = 1;  // the files after the one that hangs are not read yet
    Held held;
    std::atomic<int> reads{0};
    cleaner::TwinRequest twins;
    twins.driveLetters = {'C'};
    // The first stage reads every file's first 4 KiB; the first whole read does not answer.
    twins.beforeContentRead = [&](std::string_view) {
      if (++reads > kCopies) held.holdFirstWatchedCall();
    };
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    const cleaner::TwinResult result =
        cleaner::StartDuplicates(services, settings, twins, progress, abortRequested);
    CHILD_CHECK(held.blocked, "the whole files were never read");
    CHILD_CHECK(result.outcome == cleaner::TwinOutcome::NothingFound,
                std::to_string(result.table.rows.size()) +
                    " files equal only in their first 4 KiB became twins");
    CHILD_CHECK(progress.counts.foldersUnreadable >= 1, "the folders were not counted");
    return held.release();
  });
}
