#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "StandardCleanFixture.h"
#include "cleaner/MaskList.h"
#include "cleaner/ProtectedFolders.h"

using cleaner::DiskCleanOutcome;
using Rows = std::vector<std::string>;
using testsupport::StandardCleanTest;

namespace {

bool exists(const std::string& p) {
  return std::filesystem::exists(std::filesystem::symlink_status(p));
}

TEST_F(StandardCleanTest, FactorySettingsFindBackupsAndEmptyTheTempDir) {
  const std::string bak = file(c, "A/X.BAK", 3);
  file(c, "A/Win386.SWP");
  file(c, "A/keep.txt");
  const std::string big = file(c, "big.old");
  ASSERT_EQ(truncate(big.c_str(), 5'000'000'000LL), 0);  // sparse: sizes are 64-bit
  file(t, ".hidden", 2);
  file(t, "ro.txt");
  chmod((t + "/ro.txt").c_str(), 0444);
  file(t, "sub/y.dat");
  folder(t, "empty");

  auto result = run();
  ASSERT_EQ(result.outcome, DiskCleanOutcome::Found);
  EXPECT_EQ(shown(result),
            (Rows{"c:\\a\\x.bak", "c:\\big.old", "t:\\.hidden", "t:\\ro.txt", "t:\\sub\\y.dat"}));
  const auto& first = result.table.rows[0];
  EXPECT_EQ(cleaner::NameOf(result.table, first), "x.bak");
  EXPECT_EQ(cleaner::DirectoryOf(result.table, first), "c:\\a\\");
  EXPECT_EQ(cleaner::NativePath(result.table, first), bak);
  EXPECT_EQ(first.size, 3);
  EXPECT_TRUE(first.hasDate);
  EXPECT_GT(first.date, 40000.0);
  EXPECT_EQ(result.table.rows[1].size, 5'000'000'000LL);
  EXPECT_EQ(result.table.TotalSize, 5'000'000'005.0L);

  // The empty subdirectory went during the search; the one holding a file waits.
  EXPECT_FALSE(exists(t + "/empty"));
  ASSERT_EQ(result.SubDirsToRemove.size(), 2u);
  EXPECT_EQ(result.SubDirsToRemove[1].realPath, t + "/sub");

  EXPECT_TRUE(fp.boxes.shown.empty());
  EXPECT_TRUE(progress.saw("caption:ZodeRarodev (standard)..."));
  EXPECT_TRUE(progress.saw("label1:Zjištuji strukturu adresářů, moment..."));
  EXPECT_TRUE(progress.saw("label1:Hledám soubory, moment..."));
  EXPECT_TRUE(progress.saw("label2:c:\\a\\"));
  EXPECT_TRUE(progress.saw("label1:Probíhá úprava získaného seznamu..."));
  EXPECT_TRUE(progress.saw("label2:Odstranění nechtěných souborů..."));
  EXPECT_TRUE(progress.saw("label2:Odstranění duplicitních záznamů..."));
  EXPECT_EQ(progress.events.back(), "hide");
  EXPECT_FALSE(progress.abortEnabled);
}

TEST_F(StandardCleanTest, TempDirOnTheSearchedDriveListsEachFileOnce) {
  fp.environment.tempDir = folder(c, "Tmp");
  file(c, "Tmp/x.tmp");
  file(c, "Tmp/win386.swp");  // found twice, taken away once by the negative mask
  file(c, "win386.swp");      // found once, taken away
  auto result = run();
  EXPECT_EQ(request.tempDir, "C:\\Tmp\\");
  EXPECT_EQ(shown(result), (Rows{"c:\\tmp\\win386.swp", "c:\\tmp\\x.tmp"}));
}

// A file that the drive's walk met only through a negative mask (listed without its size
// and date) and that the emptying of the temporary directory lists twice keeps the size and
// date of a listing an include mask matched.
TEST_F(StandardCleanTest, SizeAndDateComeFromAListingThatAnIncludeMaskMatched) {
  fp.environment.tempDir = folder(c, "Tmp");
  file(c, "Tmp/x.log", 5);
  for (std::size_t g = 0; g < 6; ++g) settings.groupChecked[g + 1] = false;
  settings.groupChecked[1] = true;
  settings.cleanGroups[0].IncludeMasks = "*.bak";
  settings.cleanGroups[0].NegativeMasks = "*.log";
  settings.cleanUpOthers = true;
  settings.otherDirs = "C:\\Tmp\\";
  auto result = run();
  ASSERT_EQ(shown(result), (Rows{"c:\\tmp\\x.log"}));
  EXPECT_EQ(result.table.rows[0].size, 5);
  EXPECT_TRUE(result.table.rows[0].hasDate);
  EXPECT_GT(result.table.rows[0].date, 25569.0) << "a date after 1970";
}

TEST_F(StandardCleanTest, NegativeMaskTakesAwayOneFindingOnly) {
  file(c, "win386.swp");
  file(c, "note.txt");
  settings.groupChecked[0] = false;
  struct Case {
    bool userGroupOn;
    Rows rows;
  } cases[] = {
      {false, {}}, {true, {"c:\\note.txt", "c:\\win386.swp"}},  // "*.*" finds it a second time
  };
  for (const auto& k : cases) {
    settings.cleanGroups[3].IncludeMasks = "*.*";
    settings.groupChecked[4] = k.userGroupOn;
    EXPECT_EQ(shown(run()), k.rows) << k.userGroupOn;
  }
}

TEST_F(StandardCleanTest, OtherDirsAreEmptiedWithTheirSubdirectories) {
  settings.otherDirs = "C:\\nope;;\\;C:\\Junk";  // the save would append the final "\"
  file(c, "nope/n.txt");
  file(c, "Junk/a.txt");
  file(c, "Junk/s1/b.txt");
  folder(c, "Junk/s1/s3");
  folder(c, "Junk/s2");
  auto result = run();
  EXPECT_EQ(shown(result), (Rows{"c:\\junk\\a.txt", "c:\\junk\\s1\\b.txt"}));
  EXPECT_FALSE(exists(c + "/Junk/s2"));
  EXPECT_FALSE(exists(c + "/Junk/s1/s3"));
  EXPECT_TRUE(exists(c + "/Junk"));
  Rows collected;
  for (const auto& d : result.SubDirsToRemove) collected.push_back(d.realPath);
  EXPECT_EQ(collected, (Rows{c + "/Junk/s1", c + "/Junk/s1/s3", c + "/Junk/s2"}));

  settings.cleanUpOthers = false;
  EXPECT_EQ(run().outcome, DiskCleanOutcome::NothingFound);
}

TEST_F(StandardCleanTest, SharedTempDirKeepsOtherUsersAndPrivateFolders) {
  for (const char* name : {".X11-unix", "systemd-private-abc", "gone/deeper", "kept"})
    folder(t, name);
  file(t, "kept/f.txt");
  // The private folders are not even entered: what lies in them is never listed.
  file(t, ".X11-unix/X0");
  file(t, "systemd-private-abc/tmp/secret.txt");
  if (geteuid() == 0) {
    file(t, "theirs.txt");
    file(t, "foreign/inside.txt");
    folder(t, "foreign-empty");
    for (const char* name : {"theirs.txt", "foreign", "foreign-empty"})
      ASSERT_EQ(chown((t + "/" + name).c_str(), 4321, 4321), 0);
  }
  auto result = run();
  EXPECT_EQ(shown(result), (Rows{"t:\\kept\\f.txt"}));
  EXPECT_TRUE(exists(t + "/.X11-unix"));
  EXPECT_TRUE(exists(t + "/systemd-private-abc"));
  EXPECT_FALSE(exists(t + "/gone"));
  EXPECT_TRUE(exists(t + "/kept"));
  if (geteuid() == 0) {
    EXPECT_TRUE(exists(t + "/foreign-empty"));
  }
  for (const auto& d : result.SubDirsToRemove) EXPECT_NE(d.realPath, t + "/.X11-unix");

  // Removing after a delete keeps the same rules.
  std::filesystem::remove(t + "/kept/f.txt");
  EXPECT_EQ(cleaner::RemoveEmptySubDirs(result.SubDirsToRemove), 1);
  EXPECT_FALSE(exists(t + "/kept"));
}

// Started from the temporary folder, the dialog's TempDir reads "{Not defined}"; the folder
// is still the temporary one when "Other Dirs" names it, and its private folders stay shut.
TEST_F(StandardCleanTest, TempFolderNamedInOtherDirsKeepsItsPrivateFoldersWhenTempDirIsUndefined) {
  fp.environment.currentDir = t;
  settings.otherDirs = "T:\\";
  file(t, ".cache-of-a-service/state");
  file(t, "systemd-private-abc/tmp/secret.txt");
  folder(t, "systemd-private-def/tmp");
  file(t, "junk.txt");
  auto result = run();
  ASSERT_EQ(request.tempDir, cleaner::kTempDirNotDefined);
  EXPECT_EQ(shown(result), (Rows{"t:\\junk.txt"}));
  EXPECT_TRUE(exists(t + "/systemd-private-def/tmp"));
  EXPECT_TRUE(result.SubDirsToRemove.empty());
  // The command-line tool's check agrees: as the temporary folder, the root of T: is not
  // one of the protected folders it refuses.
  platform::Platform services = fp.services();
  EXPECT_TRUE(
      cleaner::ProtectedFoldersToEmpty(services, settings, request.tempDir, fp.makeFolder("home/u"))
          .empty());
}

// The machine's other shared temporary folder (/var/tmp) holds the services' private folders
// too: named in "Other Dirs", it keeps them shut as the temporary folder does.
TEST_F(StandardCleanTest, SharedTemporaryFolderNamedInOtherDirsKeepsItsPrivateFolders) {
  const std::string varTmp = folder(c, "var/tmp");
  request.sharedTempFolders = {varTmp};
  settings.otherDirs = "C:\\var\\tmp\\";
  settings.groupChecked.fill(false);
  settings.groupChecked[0] = true;
  file(varTmp, "systemd-private-abc-chronyd.service-x/tmp/state");
  folder(varTmp, "systemd-private-def-foo.service-y/tmp");
  file(varTmp, ".hidden-service/cache");
  file(varTmp, "junk.txt");
  file(varTmp, "sub/.kept-deeper/old.txt");  // only directly below it are they shut
  auto result = run();
  EXPECT_EQ(shown(result),
            (Rows{"c:\\var\\tmp\\junk.txt", "c:\\var\\tmp\\sub\\.kept-deeper\\old.txt"}));
  EXPECT_TRUE(exists(varTmp + "/systemd-private-def-foo.service-y/tmp"));
}

TEST_F(StandardCleanTest, UndefinedTempDirFindsNothing) {
  fp.environment.currentDir = fp.environment.tempDir;
  file(t, "x.tmp");
  auto result = run();
  EXPECT_EQ(request.tempDir, "{Not defined}");
  EXPECT_EQ(result.outcome, DiskCleanOutcome::NothingFound);
  ASSERT_EQ(fp.boxes.shown.size(), 1u);
  EXPECT_EQ(fp.boxes.shown[0].text, "Nebyly nalezeny žádné soubory...");
  EXPECT_EQ(fp.boxes.shown[0].caption, "Informace...");
  EXPECT_EQ(fp.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
  EXPECT_TRUE(exists(t + "/x.tmp"));
}

TEST_F(StandardCleanTest, AbortIsHonouredDuringTheWalkAndAtThePollPointsAfterIt) {
  file(c, "a/x.bak");  // two directories: the walk pumps twice, the search polls from call 3
  struct Case {
    int pressAtCall;
    bool optimizeForSpeed;
    DiskCleanOutcome outcome;
  } cases[] = {
      {1, false, DiskCleanOutcome::Aborted},  // during the walk: it stops there
      {3, false, DiskCleanOutcome::Aborted},
      {4, false, DiskCleanOutcome::Aborted},
      {3, true, DiskCleanOutcome::Found},  // no message processing, so nobody presses
  };
  // The calls counted here are those of the one-thread walk; a walk on workers also pumps
  // while it waits for them.
  settings.searchThreads = 1;
  for (const auto& k : cases) {
    fp.pump.calls = 0;
    fp.pump.actions = {{k.pressAtCall, [this] { abortRequested = true; }}};
    settings.optimizeForSpeed = k.optimizeForSpeed;
    progress.events.clear();
    auto result = run();
    EXPECT_EQ(result.outcome, k.outcome) << k.pressAtCall;
    if (k.outcome == DiskCleanOutcome::Aborted) {
      EXPECT_TRUE(result.table.rows.empty());
      EXPECT_EQ(progress.events.back(), "hide");
      EXPECT_TRUE(fp.boxes.shown.empty());
    }
  }
}

TEST_F(StandardCleanTest, NamesDifferingOnlyInCaseAreTwoRows) {
  const std::string upper = file(c, "Same.BAK");
  const std::string lower = file(c, "same.bak");
  auto result = run();
  ASSERT_EQ(shown(result), (Rows{"c:\\same.bak", "c:\\same.bak"}));
  EXPECT_EQ(cleaner::NativePath(result.table, result.table.rows[0]), upper);
  EXPECT_EQ(cleaner::NativePath(result.table, result.table.rows[1]), lower);
}

TEST_F(StandardCleanTest, RecycleBinsOfTheSelectedDrives) {
  const std::string uid = std::to_string(geteuid());
  file(c, ".Trash-" + uid + "/files/old.doc");
  file(c, ".Trash/" + uid + "/files/x");
  ASSERT_EQ(chmod((c + "/.Trash").c_str(), 01777), 0);  // the shared folder, as desktops make it
  request.homeDirectory = folder(c, "home/u");
  file(c, "home/u/.local/share/Trash/files/h.txt");
  settings.cleanUpRecycled = true;
  auto result = run();
  EXPECT_EQ(shown(result),
            (Rows{"c:\\.trash-" + uid + "\\files\\old.doc", "c:\\.trash\\" + uid + "\\files\\x",
                  "c:\\home\\u\\.local\\share\\trash\\files\\h.txt"}));
  // A custom folder is searched instead of the drives, but the bins still come from them.
  file(c, "Own/x.bak");
  request.customFolder = "C:\\Own\\";
  result = run();
  EXPECT_EQ(shown(result).size(), 4u);
  EXPECT_TRUE(progress.saw("caption:ZodeRarodev (vlastní adresář)..."));
  settings.cleanUpRecycled = false;
  EXPECT_EQ(shown(run()), Rows{"c:\\own\\x.bak"});
}

TEST_F(StandardCleanTest, HomeRecycleBinFollowsTheDataFolder) {
  // The desktop keeps the home trash in $XDG_DATA_HOME when that is set.
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  ::setenv("XDG_DATA_HOME", folder(c, "data/u").c_str(), 1);
  request.homeDirectory = folder(c, "home/u");
  file(c, "data/u/Trash/files/d.txt");
  file(c, "home/u/.local/share/Trash/files/old.txt");
  settings.cleanUpRecycled = true;
  const Rows found = shown(run());
  if (before)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(found, Rows{"c:\\data\\u\\trash\\files\\d.txt"});
}

TEST_F(StandardCleanTest, RecycleBinPlantedAsALinkIsNotEmptied) {
  // Anyone who may write to a shared drive's root can plant the bin names; a link there must
  // not make the user's own folders look like junk.
  const std::string uid = std::to_string(geteuid());
  const std::string docs = folder(c, "home/u/Documents");
  file(docs, "thesis.odt");
  file(c, "elsewhere/" + uid + "/letter.odt");
  std::filesystem::create_directory_symlink(docs, c + "/.Trash-" + uid);
  std::filesystem::create_directory_symlink(c + "/elsewhere", c + "/.Trash");
  request.homeDirectory = c + "/home/u";
  folder(c, "home/u/.local/share");
  std::filesystem::create_directory_symlink(docs, c + "/home/u/.local/share/Trash");
  settings.cleanUpRecycled = true;
  settings.cleanUpWinTempDir = false;
  auto result = run();
  EXPECT_EQ(result.outcome, DiskCleanOutcome::NothingFound) << shown(result).size();
  EXPECT_TRUE(result.SubDirsToRemove.empty());
}

// The shared ".Trash" counts only as a real folder with the sticky bit (of root's or the
// user's own), as for a move to the trash: in one that anyone may rename entries in, a
// "<uid>" folder can be any folder of the user's that someone put there.
TEST_F(StandardCleanTest, SharedRecycleBinFolderWithoutTheStickyBitIsNotEmptied) {
  const std::string uid = std::to_string(geteuid());
  file(c, ".Trash/" + uid + "/work/report.odt");
  ASSERT_EQ(chmod((c + "/.Trash").c_str(), 0777), 0);
  settings.cleanUpRecycled = true;
  settings.cleanUpWinTempDir = false;
  EXPECT_EQ(run().outcome, DiskCleanOutcome::NothingFound);
  ASSERT_EQ(chmod((c + "/.Trash").c_str(), 01777), 0);
  EXPECT_EQ(shown(run()), Rows{"c:\\.trash\\" + uid + "\\work\\report.odt"});
  if (geteuid() != 0) GTEST_SKIP() << "giving the folder to another user needs root";
  ASSERT_EQ(chown((c + "/.Trash").c_str(), 4321, 4321), 0);
  EXPECT_EQ(run().outcome, DiskCleanOutcome::NothingFound) << "its owner may rename in it";
}

TEST_F(StandardCleanTest, HostileMasksAndNamesDoNoHarm) {
  file(c, "\xff\xfe.BAK");
  file(c, "[x].txt");
  file(c, "my file.txt");
  std::string masks = "[x].txt; a\\b; dir/*; \"my file\".txt;";
  while (masks.size() < 10000) masks += "*.nothing;?;";
  settings.cleanGroups[3].IncludeMasks = masks;
  settings.groupChecked[4] = true;
  auto result = run();
  EXPECT_EQ(shown(result), (Rows{"c:\\[x].txt", "c:\\\xff\xfe.bak"}));
}

TEST(StandardCleanChecks, StartAndFolderChecksShowTheirBoxes) {
  platform::fake::FakePlatform fp;
  core::Settings settings;
  EXPECT_EQ(cleaner::CheckCleanStart(fp.boxes, false, settings),
            cleaner::CleanStartCheck::NoDriveSelected);
  settings.groupChecked.fill(false);
  EXPECT_EQ(cleaner::CheckCleanStart(fp.boxes, true, settings),
            cleaner::CleanStartCheck::NoGroupChecked);
  settings.groupChecked[6] = true;
  EXPECT_EQ(cleaner::CheckCleanStart(fp.boxes, true, settings), cleaner::CleanStartCheck::Ok);
  ASSERT_EQ(fp.boxes.shown.size(), 2u);
  EXPECT_EQ(fp.boxes.shown[0].text, "Nejsou vybrané žádné jednotky...");
  EXPECT_EQ(fp.boxes.shown[1].text, "Nejsou vybrané žádné typy souborů pro vyhledávání");
  EXPECT_EQ(fp.boxes.shown[1].caption, "Chyba");
  EXPECT_EQ(fp.boxes.shown[1].style, platform::MB_OK | platform::MB_ICONSTOP);

  platform::fake::FakeDrive d;
  d.directory = fp.makeFolder("d");
  fp.drives.set('D', d);
  fp.makeFolder("d/Sub");
  platform::Platform services = fp.services();
  EXPECT_EQ(cleaner::CheckCustomFolder(services, d.directory + "/Sub"), "D:\\Sub\\");
  EXPECT_EQ(cleaner::CheckCustomFolder(services, d.directory + "/missing"), std::nullopt);
  EXPECT_EQ(cleaner::CheckCustomFolder(services, "/"), std::nullopt);  // on no mapped drive
  ASSERT_EQ(fp.boxes.shown.size(), 4u);
  EXPECT_EQ(fp.boxes.shown[3].caption, "Chyba při výběru umístění");
}

}  // namespace
