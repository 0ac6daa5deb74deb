// The checks around a search and a file run on a real mount that stops answering
// (tests/support/HangFsMount.h): a protected folder there, a move target there or on a hung
// drive beside it, the twin search's reads of sizes and bytes there, the removal of emptied
// folders there, and where a chooser opens. Each ends while the mount still blocks; the hang is
// lifted only afterwards. The file system's answers stay in the kernel's cache for a second, so a
// case that hangs calls the mount answered just before waits that long first.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "StandardCleanFixture.h"
#include "cleaner/ChooserStart.h"
#include "cleaner/KeepList.h"
#include "cleaner/MoveTarget.h"
#include "cleaner/ProtectedFolders.h"
#include "cleaner/SubDirRemoval.h"
#include "cleaner/TwinSearch.h"
#include "support/HangFsMount.h"

namespace {

using namespace std::chrono_literals;

// Longer than the file system's entry and attribute timeouts (1 s).
void OutlastTheCache() { std::this_thread::sleep_for(1500ms); }

class HungFolderChecks : public testsupport::StandardCleanTest {
 protected:
  void SetUp() override {
    StandardCleanTest::SetUp();
    unavailable = testsupport::HangFsUnavailable();
    mount = fp.makeFolder("mnt");
    control = fp.makeFolder("side") + "/hang";
  }

  void hang() { std::ofstream(control) << "on"; }

  platform::Platform services() {
    platform::Platform platform = fp.services();
    platform.mountCallDeadline = 200ms;
    return platform;
  }

  // Runs `body` with the file system mounted; skips where it cannot be.
  void runMounted(const std::function<std::string()>& body) {
    if (!unavailable.empty()) GTEST_SKIP() << unavailable;
    const std::string report = fp.makeFolder("report") + "/text";
    std::filesystem::remove(control + ".blocked");
    const int result = testsupport::RunWithHangFs(mount, control, [&] {
      std::ofstream(report) << body();
      return 0;
    });
    if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
    if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
    ASSERT_EQ(result, 0) << "a check waited on the hung mount";
    std::ifstream in(report);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
    EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the hang was never met";
  }

  std::string unavailable, mount, control;
};

TEST_F(HungFolderChecks, AHomeFolderOnAHungMountLeavesTheFoldersToEmptyAlone) {
  runMounted([&]() -> std::string {
    request.homeDirectory = mount + "/sub";
    settings.groupChecked = {true, false, false, false, false, false, false};
    settings.cleanUpRecycled = false;
    settings.otherDirs = "C:\\other\\";
    file(c, "other/y.tmp");
    file(t, "x.tmp");
    hang();
    platform::Platform platform = services();
    request.tempDir = cleaner::ComputeTempDir(platform);
    // The command line's check before its search: not known to be protected, so not refused
    // (the search leaves it alone).
    if (!cleaner::ProtectedFoldersToEmpty(platform, settings, request.tempDir,
                                          request.homeDirectory)
             .empty())
      return "a folder of unknown protection was refused as protected";
    const cleaner::DiskCleanResult result =
        cleaner::PerformDiskClean(platform, settings, request, progress, abortRequested);
    if (!result.table.rows.empty()) return "a folder to empty was emptied";
    for (const auto& box : fp.boxes.shown)
      if (box.caption == "Potvrzení") return "a folder of unknown protection was asked about";
    if (result.unreadableFolders == 0) return "the folders left alone were not counted";
    return {};
  });
}

// The window's check of a chosen folder, and the recycle bins of a drive that a search of one
// folder empties without walking the drive.
TEST_F(HungFolderChecks, AChosenFolderOrARecycleBinOnAHungMountDoesNotHoldTheWindow) {
  runMounted([&]() -> std::string {
    mapDrive('D', mount);
    hang();
    platform::Platform platform = services();
    if (cleaner::CheckCustomFolder(platform, mount + "/sub"))
      return "a folder on the hung mount was taken";
    if (fp.boxes.shown.empty() || fp.boxes.shown.back().caption != "Chyba při výběru umístění")
      return "no box said that the folder is not available";
    request.customFolder = "C:\\";
    request.driveLetters = {'D'};
    settings.groupChecked = {true, false, false, false, false, false, false};
    settings.cleanUpRecycled = true;
    request.tempDir = cleaner::ComputeTempDir(platform);
    cleaner::PerformDiskClean(platform, settings, request, progress, abortRequested);
    return {};
  });
}

TEST_F(HungFolderChecks, AKeepListEntryOnAHungMountDoesNotHoldTheSearch) {
  runMounted([&]() -> std::string {
    settings.keepList = cleaner::KeepListText({mount + "/sub"});
    request.extraIncludeMasks = "*.tmp";
    file(c, "a.tmp");
    hang();
    platform::Platform platform = services();
    request.tempDir = cleaner::ComputeTempDir(platform);
    const cleaner::DiskCleanResult result =
        cleaner::PerformDiskClean(platform, settings, request, progress, abortRequested);
    if (shown(result) != std::vector<std::string>{"c:\\a.tmp"}) return "the search found nothing";
    return {};
  });
}

TEST_F(HungFolderChecks, AMoveTargetOnAHungMountIsRefusedAndAHungDriveBesideItIsNot) {
  runMounted([&]() -> std::string {
    mapDrive('D', mount);  // a drive root the check compares the target with
    const std::string local = fp.makeFolder("target");
    OutlastTheCache();
    hang();
    cleaner::MoveTargetWait wait;
    wait.deadline = 200ms;
    if (cleaner::OpenMoveTarget(fp.drives, mount + "/sub", {}, false, wait).refusal !=
        cleaner::MoveTargetRefusal::NoAnswer)
      return "a target on the hung mount was not refused as not answering";
    if (!cleaner::OpenMoveTarget(fp.drives, local, {}, true, wait).ok())
      return "a hung drive beside the target refused it";
    return {};
  });
}

// C:\a.txt and the mount's a.txt (drive D:) are twins by name, length and bytes.
TEST_F(HungFolderChecks, TwinReadsOnAHungMountLeaveItsFilesOut) {
  struct Case {
    const char* hangsIn;
    bool content;
  };
  for (const Case& test : {Case{"the sizes", false}, Case{"the bytes", true}}) {
    SCOPED_TRACE(test.hangsIn);
    runMounted([&]() -> std::string {
      std::ofstream(c + "/a.txt") << "abc";
      mapDrive('D', mount);
      settings.twinsOnDifferentDrives = true;
      settings.twinsCheckLength = true;
      settings.twinsCheckContent = test.content;
      cleaner::TwinRequest twins;
      twins.driveLetters = {'C', 'D'};
      struct HangAtNamePhase : testsupport::RecordingProgress {
        std::function<void()> then;
        void setLabel1(const std::string& text) override {
          if (text == "Vybírám dvojníky..." && then) then();
          RecordingProgress::setLabel1(text);
        }
      } progressBox;
      if (test.content)
        twins.beforeContentRead = [&](std::string_view) { hang(); };
      else
        progressBox.then = [&] { OutlastTheCache(), hang(); };
      platform::Platform platform = services();
      const cleaner::TwinResult result =
          cleaner::StartDuplicates(platform, settings, twins, progressBox, abortRequested);
      if (result.outcome != cleaner::TwinOutcome::NothingFound)
        return "a file of the hung mount became a twin";
      if (progressBox.counts.foldersUnreadable == 0) return "its folder was not counted";
      return {};
    });
  }
}

TEST_F(HungFolderChecks, AnEmptiedFolderOnAHungMountIsSkipped) {
  runMounted([&]() -> std::string {
    struct stat hung {
    }, local{};
    const std::string emptied = fp.makeFolder("emptied");
    if (stat((mount + "/sub").c_str(), &hung) != 0 || stat(emptied.c_str(), &local) != 0)
      return "cannot stat the folders";
    OutlastTheCache();
    hang();
    cleaner::SubDirWait wait;
    wait.deadline = 200ms;
    const int removed = cleaner::RemoveEmptySubDirs(
        {{mount + "/sub", hung.st_dev, hung.st_ino}, {emptied, local.st_dev, local.st_ino}}, wait);
    if (removed != 1 || std::filesystem::exists(emptied)) return "the folder beside it stayed";
    return {};
  });
}

// A chooser never opens on the hung mount: not in the move folder there, nor in a home folder
// there, and it opens where it was asked to when that folder answers.
TEST_F(HungFolderChecks, AChooserOpensInAFolderThatAnswers) {
  runMounted([&]() -> std::string {
    const std::string local = fp.makeFolder("local");
    platform::Platform platform = services();
    if (cleaner::ChooserStart(platform, mount + "/sub") != mount + "/sub")
      return "an answering folder was passed over";
    OutlastTheCache();
    hang();
    struct Case {
      std::string home, preferred, opensAt;
    };
    for (const Case& c : {Case{local, mount + "/sub", local}, Case{mount, mount + "/sub", "/"},
                          Case{mount + "/sub", local, local}, Case{local, "", local}}) {
      fp.environment.homeDir = c.home;
      const std::string start = cleaner::ChooserStart(platform, c.preferred);
      if (start != c.opensAt)
        return "home " + c.home + ", asked for " + c.preferred + ": opens at " + start;
    }
    return {};
  });
}

}  // namespace
