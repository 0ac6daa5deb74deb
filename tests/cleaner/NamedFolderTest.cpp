// The one folder of a "Vlastní..." search: reached name by name without another user's
// symbolic link, by the search itself and not only by the check before it, while a folder
// of another user may still be searched; and what could not be read is said in the box.
// Needs root to hand files to other users.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "StandardCleanFixture.h"
#include "support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using cleaner::DiskCleanOutcome;
using testsupport::StandardCleanTest;
using Rows = std::vector<std::string>;

constexpr uid_t kAlice = 47140;
constexpr uid_t kBob = 47141;

class NamedFolderTest : public StandardCleanTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    StandardCleanTest::SetUp();
    settings.groupChecked.fill(false);
    settings.groupChecked[1] = true;
    request.extraIncludeMasks = "*.tmp";
    file(c, "home/alice/cache/junk.tmp");
    file(c, "home/bob/work/precious.tmp");
    fs::create_directory_symlink(c + "/home/bob", c + "/home/alice/alnk");
    for (const char* path : {"home/alice", "home/alice/cache", "home/alice/cache/junk.tmp"})
      ::chown((c + "/" + path).c_str(), kAlice, kAlice);
    ::lchown((c + "/home/alice/alnk").c_str(), kAlice, kAlice);
    for (const char* path : {"home/bob", "home/bob/work", "home/bob/work/precious.tmp"})
      ::chown((c + "/" + path).c_str(), kBob, kBob);
  }
};

TEST_F(NamedFolderTest, TheSearchItselfFollowsNoOtherUsersLinkButSearchesTheirFolders) {
  // The window's check refuses the folder at once...
  platform::Platform services = fp.services();
  EXPECT_EQ(cleaner::CheckCustomFolder(services, c + "/home/alice/alnk/work"), std::nullopt);
  EXPECT_EQ(fp.boxes.shown.size(), 1u);
  // ... and a search given it anyway (renamed in after the check) finds nothing there.
  request.customFolder = "C:\\home\\alice\\alnk\\work\\";
  EXPECT_EQ(shown(run()), Rows{});
  // Alice's own folder is searched, by root too.
  request.customFolder = "C:\\home\\alice\\cache\\";
  EXPECT_EQ(shown(run()), Rows{"c:\\home\\alice\\cache\\junk.tmp"});
  EXPECT_EQ(cleaner::CheckCustomFolder(services, c + "/home/alice/cache"),
            "C:\\home\\alice\\cache\\");
}

TEST_F(NamedFolderTest, TheNothingFoundBoxCountsTheFoldersThatCouldNotBeRead) {
  // Alice searches her folder, where a folder of bob's is closed to her.
  fs::remove(c + "/home/alice/cache/junk.tmp");
  fs::create_directory(c + "/home/alice/cache/bobs");
  ::chown((c + "/home/alice/cache/bobs").c_str(), kBob, kBob);
  ::chmod((c + "/home/alice/cache/bobs").c_str(), 0700);
  // Alice must pass the drive's folder and the test's scratch folder above it (only those:
  // the machine's own folders stay as they are).
  for (const fs::path& p : {fs::path(c), fs::path(c).parent_path()}) ::chmod(p.c_str(), 0755);
  request.customFolder = "C:\\home\\alice\\cache\\";
  const auto answer = testsupport::AsUser(kAlice, [&] {
    const cleaner::DiskCleanResult result = run();
    return result.outcome == DiskCleanOutcome::NothingFound && result.unreadableFolders == 1 &&
           fp.boxes.shown.size() == 1 &&
           fp.boxes.shown[0].text == "Nebyly nalezeny žádné soubory...\nNepřístupné složky: 1";
  });
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes);
  // Root reads it: nothing to say.
  const cleaner::DiskCleanResult result = run();
  EXPECT_EQ(result.unreadableFolders, 0u);
  ASSERT_EQ(fp.boxes.shown.size(), 1u);
  EXPECT_EQ(fp.boxes.shown[0].text, "Nebyly nalezeny žádné soubory...");
}

}  // namespace
