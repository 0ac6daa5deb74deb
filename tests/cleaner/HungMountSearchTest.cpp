// A search and a delete on a real mount that stops answering (tests/support/HangFsMount.h):
// the search ends with the drive's folder counted as unreadable, the delete with the file's
// failure, both while the mount still blocks; the hang is lifted only afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StandardCleanFixture.h"
#include "WorkerFixture.h"
#include "cleaner/BigFileSearch.h"
#include "cleaner/FailureReason.h"
#include "cleaner/FileWorkers.h"
#include "support/HangFsMount.h"

namespace {

using namespace std::chrono_literals;

class HungMountSearch : public testsupport::StandardCleanTest {
 protected:
  void SetUp() override {
    StandardCleanTest::SetUp();
    unavailable = testsupport::HangFsUnavailable();
    mount = fp.makeFolder("mnt");
    control = fp.makeFolder("side") + "/hang";
    // A share, as network and FUSE file systems are: no protected drive root of the clean.
    platform::fake::FakeDrive share;
    share.kind = platform::DRIVE_REMOTE;
    share.directory = mount;
    fp.drives.set('D', share);
    request.driveLetters = {'D'};
    request.extraIncludeMasks = "*.txt";
    settings.cleanUpRecycled = true;  // the recycle bins of the hung drive are not asked either
  }

  cleaner::DiskCleanResult search() {
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    request.tempDir = cleaner::ComputeTempDir(services);
    return cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
  }

  void expectRan(int result) {
    if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
    if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the hang was never met";
  }

  std::string unavailable, mount, control;
};

TEST_F(HungMountSearch, ASearchOfTheHungDriveEndsWithItsFolderUnreadable) {
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  constexpr int kFound = 1, kNotCounted = 2;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    std::ofstream(control) << "on";
    const cleaner::DiskCleanResult found = search();
    if (!found.table.rows.empty()) return kFound;
    return found.unreadableFolders >= 1 && std::filesystem::exists(control) ? 0 : kNotCounted;
  });
  expectRan(result);
}

TEST_F(HungMountSearch, ADeleteOnTheHungDriveFailsForThatFile) {
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  constexpr int kNotFound = 1, kNotFailed = 2;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    const cleaner::DiskCleanResult found = search();  // before the hang: finds a.txt
    if (found.table.rows.size() != 1) return kNotFound;
    std::ofstream(control) << "on";
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    settings.skipUndeletableFiles = true;
    workertest::RecordingWindows windows;
    cleaner::FileRunContext run{services, settings, progress, windows};
    const cleaner::RunOutcome outcome = cleaner::CleanUp(run, found.table);
    const bool failed =
        outcome.end == cleaner::RunEnd::Completed && outcome.failures.size() == 1 &&
        outcome.failureReasons[0] ==
            cleaner::FailureReason({cleaner::FileActionError::NoAnswer, 0, {}}, false) &&
        std::filesystem::exists(control);
    return failed ? 0 : kNotFailed;
  });
  expectRan(result);
}

}  // namespace

// A symbolic link on the searched drive whose target lies on the mount that stopped
// answering (any user may leave one in a shared folder): the searches ask what it leads to,
// and that question hangs. It must hold up no more than itself: every other folder of the
// drive is read and nothing counts as unreadable; the link, whose target could not be told,
// is not listed.
TEST_F(HungMountSearch, ALinkIntoTheHungMountHoldsUpNoOtherFolderOfTheSearchedDrive) {
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string e = fp.makeFolder("e");
  mapDrive('E', e);
  std::filesystem::create_directories(e + "/a");
  std::filesystem::create_symlink(mount + "/sub/x.tmp", e + "/a/link.tmp");
  for (int i = 0; i < 6; ++i) file(e, "b" + std::to_string(i) + "/f.tmp", 1);
  constexpr int kCleanWrong = 1, kBigWrong = 2;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    std::ofstream(control) << "/sub";
    platform::Platform services = fp.services();
    services.mountCallDeadline = 200ms;
    for (int threads : {1, 4}) {
      settings.searchThreads = threads;
      request.driveLetters = {'E'};
      request.extraIncludeMasks = "*.tmp";
      request.tempDir = cleaner::ComputeTempDir(services);
      const cleaner::DiskCleanResult found =
          cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
      if (found.table.rows.size() != 6 || found.unreadableFolders != 0) return kCleanWrong;

      cleaner::BigFileRequest big;
      big.driveLetters = {'E'};
      big.style = 0;
      big.aboveBytes = 0;
      const cleaner::BigFileResult large =
          cleaner::SearchBigFiles(services, settings, big, progress, abortRequested);
      if (large.table.rows.size() != 6 || progress.counts.foldersUnreadable != 0) return kBigWrong;
    }
    return 0;
  });
  expectRan(result);
}
