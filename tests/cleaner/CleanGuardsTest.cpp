// The standard clean's guards: the keep list, the minimum age, files held open by a running
// process and the question before a protected folder is emptied.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>

#include "StandardCleanFixture.h"
#include "cleaner/KeepList.h"
#include "cleaner/ProtectedFolders.h"
#include "platform/linux/ProcOpenFiles.h"

using Rows = std::vector<std::string>;
using testsupport::StandardCleanTest;

namespace {

platform::OpenFileId idOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void setModified(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A kept folder in "Other Dirs" and a kept file in the temporary folder: neither listed, and
// an empty kept folder is not removed as an empty folder either; the masks' search over C:
// leaves the kept folder out too.
TEST_F(StandardCleanTest, KeepListEntriesAreNeverListedNorRemoved) {
  file(c, "junk/a.tmp");
  file(c, "junk/kept/b.tmp");
  file(c, "kept.bak");
  file(c, "other.bak");
  file(t, "x.dat");
  const std::string keptFile = file(t, "kept.dat");
  const std::string keptEmpty = folder(t, "empty-kept");
  folder(t, "empty");
  settings.otherDirs = "C:\\junk\\";
  settings.keepList = cleaner::KeepListText(
      {c + "/junk/kept", keptFile, keptEmpty, c + "/kept.bak", c + "/missing"});

  const auto result = run();
  EXPECT_EQ(shown(result), (Rows{"c:\\junk\\a.tmp", "c:\\other.bak", "t:\\x.dat"}));
  EXPECT_TRUE(std::filesystem::exists(keptEmpty));
  EXPECT_FALSE(std::filesystem::exists(t + "/empty"));
  for (const auto& dir : result.SubDirsToRemove) EXPECT_NE(dir.realPath, c + "/junk/kept");
  // The entry not found, as the search opened the list, for the result window to show.
  EXPECT_EQ(progress.keepMissing, std::vector<std::string>{c + "/missing"});

  // Kept roots give nothing, nor does "Other Dirs" C:\junk\ inside kept C:; the "nothing
  // found" box counts the entry not found.
  settings.keepList = cleaner::KeepListText({c, t, c + "/missing"});
  EXPECT_EQ(run().outcome, cleaner::DiskCleanOutcome::NothingFound);
  ASSERT_EQ(fp.boxes.shown.size(), 1u);
  EXPECT_EQ(fp.boxes.shown[0].text,
            "Nebyly nalezeny žádné soubory...\nNenalezené chráněné položky: 1");
  settings.keepList.clear();  // a later search without a list has nothing missing
  run();
  EXPECT_TRUE(progress.keepMissing.empty());
}

// With a limit of 2 hours, a file is listed once its later time (modification here; its
// status change lies 10 hours before the moment the search counts from) is 2 hours old.
TEST_F(StandardCleanTest, MinimumAgeLeavesOutYoungerFilesOfMasksAndFoldersToEmpty) {
  request.now = std::time(nullptr) + 10 * 3600;
  const std::time_t limit = request.now - 2 * 3600;
  struct Case {
    const char* name;
    std::time_t modified;
    bool listed;
  };
  const Case cases[] = {
      {"older.bak", limit - 3600, true},  {"just-old.bak", limit - 1, true},
      {"at-limit.bak", limit, true},      {"just-young.bak", limit + 1, false},
      {"young.bak", limit + 3600, false}, {"future.bak", request.now + 99, false}};
  Rows expected;
  for (const Case& k : cases) {
    for (const std::string& base : {c, t}) {
      setModified(file(base, k.name), k.modified);
      if (k.listed) expected.push_back((base == c ? "c:\\" : "t:\\") + std::string(k.name));
    }
  }
  std::sort(expected.begin(), expected.end());
  settings.minimumAgeHours = 2;
  EXPECT_EQ(shown(run()), expected);

  settings.minimumAgeHours = 0;  // every age, as before
  EXPECT_EQ(run().table.rows.size(), 2 * std::size(cases));
}

TEST_F(StandardCleanTest, FilesHeldOpenAreLeftOutOfTheFoldersToEmptyOnly) {
  const std::string busy = file(t, "busy.tmp");
  file(t, "idle.tmp");
  const std::string busyBak = file(c, "busy.bak");
  fp.openFiles.files = {idOf(busy), idOf(busyBak)};
  std::sort(fp.openFiles.files.begin(), fp.openFiles.files.end());

  EXPECT_EQ(shown(run()), (Rows{"c:\\busy.bak", "t:\\idle.tmp"}));
  EXPECT_EQ(fp.openFiles.askedOwner, geteuid());
  EXPECT_EQ(fp.openFiles.askedEveryone, geteuid() == 0);

  settings.skipFilesInUse = false;
  EXPECT_EQ(shown(run()), (Rows{"c:\\busy.bak", "t:\\busy.tmp", "t:\\idle.tmp"}));
}

// The real reading of /proc: a child process holds a file of the temporary folder open.
TEST_F(StandardCleanTest, AFileAChildProcessHoldsOpenIsListedOnceItIsClosed) {
  const std::string held = file(t, "held.tmp", 5);
  file(t, "free.tmp");
  int go[2], ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(held.c_str(), O_RDONLY);
    char c = fd >= 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);  // holds the file until told to close it
    ::close(fd);
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  platform::native::ProcOpenFiles openFiles;
  platform::Platform services = fp.services();
  platform::Platform withProc{services.drives,   services.boxes,     services.pump,
                              services.programs, services.autostart, services.environment,
                              openFiles};
  request.tempDir = cleaner::ComputeTempDir(services);
  auto search = [&] {
    return shown(cleaner::PerformDiskClean(withProc, settings, request, progress, abortRequested));
  };
  EXPECT_EQ(search(), (Rows{"t:\\free.tmp"}));
  (void)!write(go[1], "x", 1);  // close it
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(search(), (Rows{"t:\\free.tmp", "t:\\held.tmp"}));
  (void)!write(go[1], "x", 1);
  waitpid(child, nullptr, 0);
}

// "Other Dirs" naming a drive's root: the question comes after its walk, with what it holds;
// No leaves its files out (and its folders in place), Yes lists them. The temporary folder,
// which here is the root of drive T:, is not asked about.
TEST_F(StandardCleanTest, AProtectedFolderToEmptyIsAskedAbout) {
  file(c, "a.txt", 1'500'000);
  file(c, "sub/b.txt", 600'000);
  folder(c, "sub/empty");
  file(t, "x.dat");
  settings.otherDirs = "C:\\";
  settings.groupChecked[1] = false;  // no masks: only the folders to empty

  fp.boxes.answers = {platform::IDNO};
  EXPECT_EQ(shown(run()), (Rows{"t:\\x.dat"}));
  ASSERT_EQ(fp.boxes.shown.size(), 1u);
  EXPECT_EQ(fp.boxes.shown[0].owner, "TDiskClean");
  EXPECT_EQ(fp.boxes.shown[0].text,
            "Složka C:\\ obsahuje 2 souborů (2 MB). Opravdu ji chcete vyprázdnit?");
  EXPECT_EQ(fp.boxes.shown[0].style,
            platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
  EXPECT_TRUE(std::filesystem::exists(c + "/sub/empty"));

  fp.boxes.answers = {platform::IDYES};
  EXPECT_EQ(shown(run()), (Rows{"c:\\a.txt", "c:\\sub\\b.txt", "t:\\x.dat"}));
  EXPECT_EQ(fp.boxes.shown.size(), 2u);
}

// By identity: the home folder named through another drive letter, and a folder above a
// protected one, are protected; a folder below one is not; the temporary folder is held to
// the system folders only.
TEST_F(StandardCleanTest, ProtectedFoldersAreKnownByIdentityWhateverPathReachesThem) {
  const std::string home = fp.makeFolder("home/anna");
  folder(home, ".config");
  folder(home, "Downloads");
  mapDrive('H', fp.makeFolder("home"));
  mapDrive('D', home);  // the home folder is also drive D:'s root here
  platform::Platform services = fp.services();
  settings.groupChecked = {true, false, false, false, false, false, false};
  settings.otherDirs = "H:\\anna\\;D:\\Downloads\\;H:\\;D:\\.config\\;D:\\.\\";
  EXPECT_EQ(cleaner::ProtectedFoldersToEmpty(services, settings, "T:\\", home),
            (Rows{"H:\\anna\\", "H:\\", "D:\\.config\\", "D:\\.\\"}));
  settings.cleanUpOthers = false;
  EXPECT_TRUE(cleaner::ProtectedFoldersToEmpty(services, settings, "T:\\", home).empty());
  settings.cleanUpWinTempDir = false;
  settings.cleanUpOthers = true;
  settings.otherDirs = "D:\\Downloads\\";
  EXPECT_TRUE(cleaner::ProtectedFoldersToEmpty(services, settings, "T:\\", home).empty());

  // The system folders, whatever drive reaches them; what lies below them is not protected.
  mapDrive('R', "/");
  settings.otherDirs = "R:\\etc\\;R:\\etc\\ssl\\;R:\\usr\\..\\var\\;R:\\";
  EXPECT_EQ(cleaner::ProtectedFoldersToEmpty(services, settings, "T:\\", home),
            (Rows{"R:\\etc\\", "R:\\usr\\..\\var\\", "R:\\"}));
}

}  // namespace
