// The twin search on fake drives backed by real folders: which files form groups, the row
// order, the start checks, the progress texts, abort, and awkward trees.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "StandardCleanFixture.h"
#include "cleaner/FileFacts.h"
#include "cleaner/TwinSearch.h"
#include "support/ChildRun.h"

namespace {

using cleaner::TwinOutcome;
using Rows = std::vector<std::string>;
namespace fs = std::filesystem;

class TwinSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (char letter : {'C', 'D'}) {
      roots[letter] = fp.makeFolder(std::string(1, static_cast<char>(letter + 32)));
      platform::fake::FakeDrive drive;
      drive.directory = roots[letter];
      fp.drives.set(letter, drive);
    }
    request.driveLetters = {'C', 'D'};
  }

  // Creates "X:\dir\name" with `size` bytes, changed at `when` (seconds since 1970; 0: now).
  std::string file(const std::string& drivePath, std::size_t size = 0, time_t when = 0) {
    std::string relative = drivePath.substr(3);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const fs::path p = fs::path(roots[drivePath[0]]) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << std::string(size, 'x');
    if (when != 0) {
      const timespec times[2] = {{when, 0}, {when, 0}};
      utimensat(AT_FDCWD, p.c_str(), times, 0);
    }
    return p.string();
  }

  cleaner::TwinResult run() {
    platform::Platform services = fp.services();
    return cleaner::StartDuplicates(services, settings, request, progress, abortRequested);
  }

  // "C:\a\x.dat 1": folder, name as found and group of each row.
  static Rows shown(const cleaner::TwinResult& result) {
    Rows rows;
    for (const auto& r : result.table.rows)
      rows.push_back(cleaner::DisplayPath(result.table, r) + " " + std::to_string(r.group));
    return rows;
  }

  void rules(bool caseSensitive, bool length, bool date, bool anyDrive) {
    settings.twinsCaseSensitive = caseSensitive;
    settings.twinsCheckLength = length;
    settings.twinsCheckDate = date;
    settings.twinsOnDifferentDrives = anyDrive;
  }

  platform::fake::FakePlatform fp;
  std::map<char, std::string> roots;
  core::Settings settings;
  cleaner::TwinRequest request;
  testsupport::RecordingProgress progress;
  bool abortRequested = false;
};

// Each case builds its own tree. `fixed` marks where the sound grouping departs from the
// rule that compared every file of a name only with the first one of that name (and grouped
// lengths and dates without regard to the case and drive rules); the other cases keep the
// behaviour as it was.
TEST_F(TwinSearchTest, GroupsAreSetsOfFilesEqualInEveryCheckedRespect) {
  struct File {
    const char* path;
    std::size_t size;
  };
  struct Case {
    const char* what;
    bool fixed;
    bool caseSensitive, length, anyDrive;
    std::vector<File> files;
    Rows rows;
  };
  const Case cases[] = {
      {"name only, case ignored",
       false,
       false,
       false,
       false,
       {{"C:\\a\\Readme.txt", 1}, {"C:\\b\\README.TXT", 2}},
       {"C:\\a\\Readme.txt 1", "C:\\b\\README.TXT 1"}},
      {"case counts",
       false,
       true,
       false,
       false,
       {{"C:\\a\\Readme.txt", 1}, {"C:\\b\\README.TXT", 2}},
       {}},
      {"Czech letters compare as they are",
       false,
       false,
       false,
       false,
       {{"C:\\a\\Čaj.txt", 1}, {"C:\\b\\čaj.txt", 1}},
       {}},
      {"two drives, any drive",
       false,
       false,
       false,
       true,
       {{"C:\\a\\x.dat", 1}, {"D:\\b\\x.dat", 1}},
       {"C:\\a\\x.dat 1", "D:\\b\\x.dat 1"}},
      {"two drives, one drive only",
       false,
       false,
       false,
       false,
       {{"C:\\a\\x.dat", 1}, {"D:\\b\\x.dat", 1}},
       {}},
      {"two on C:, one on D:",
       false,
       false,
       false,
       false,
       {{"C:\\a\\x.dat", 1}, {"C:\\b\\x.dat", 1}, {"D:\\c\\x.dat", 1}},
       {"C:\\a\\x.dat 1", "C:\\b\\x.dat 1"}},
      {"a name only once", false, false, false, false, {{"C:\\a\\x.dat", 1}}, {}},
      {"lengths 10, 20, 10",
       false,
       false,
       true,
       false,
       {{"C:\\a\\x", 10}, {"C:\\b\\x", 20}, {"C:\\c\\x", 10}},
       {"C:\\a\\x 1", "C:\\c\\x 1"}},
      {"lengths 10, 20, 20: the pair of 20",
       true,
       false,
       true,
       false,
       {{"C:\\a\\x", 10}, {"C:\\b\\x", 20}, {"C:\\c\\x", 20}},
       {"C:\\b\\x 1", "C:\\c\\x 1"}},
      {"lengths 10, 20, 10, 20: two groups",
       true,
       false,
       true,
       false,
       {{"C:\\a\\x", 10}, {"C:\\b\\x", 20}, {"C:\\c\\x", 10}, {"C:\\d\\x", 20}},
       {"C:\\a\\x 1", "C:\\c\\x 1", "C:\\b\\x 2", "C:\\d\\x 2"}},
      {"case counts in the length phase too",
       true,
       true,
       true,
       false,
       {{"C:\\a\\A.TXT", 10}, {"C:\\b\\A.TXT", 10}, {"C:\\c\\a.txt", 20}, {"C:\\d\\a.txt", 20}},
       {"C:\\a\\A.TXT 1", "C:\\b\\A.TXT 1", "C:\\c\\a.txt 2", "C:\\d\\a.txt 2"}},
      {"the drive rule holds in the length phase",
       true,
       false,
       true,
       false,
       {{"C:\\a\\x.dat", 5}, {"C:\\b\\x.dat", 5}, {"D:\\a\\x.dat", 5}, {"D:\\b\\x.dat", 5}},
       {"C:\\a\\x.dat 1", "C:\\b\\x.dat 1", "D:\\a\\x.dat 2", "D:\\b\\x.dat 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& [letter, root] : roots) {
      fs::remove_all(root);
      fs::create_directories(root);
    }
    for (const File& f : c.files) file(f.path, f.size);
    rules(c.caseSensitive, c.length, false, c.anyDrive);
    fp.boxes.shown.clear();
    const auto result = run();
    EXPECT_EQ(shown(result), c.rows);
    if (c.rows.empty()) {
      EXPECT_EQ(result.outcome, TwinOutcome::NothingFound);
      ASSERT_EQ(fp.boxes.shown.size(), 1u);
      EXPECT_EQ(fp.boxes.shown[0].text, "Nebyly nalezeny žádné soubory...");
      EXPECT_EQ(fp.boxes.shown[0].caption, "Informace...");
      EXPECT_EQ(fp.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
      EXPECT_EQ(result.outcome, TwinOutcome::Found);
      EXPECT_TRUE(fp.boxes.shown.empty());
    }
    EXPECT_FALSE(progress.visible);
  }
}

TEST_F(TwinSearchTest, DatesCompareAtTwoSecondsAndRowsCarrySizeDateAndRealPath) {
  const time_t even = 1'700'000'000;  // an even second
  const std::string first = file("C:\\a\\x.txt", 3, even);
  file("C:\\b\\x.txt", 3, even + 1);  // same two-second step
  file("C:\\c\\x.txt", 3, even + 2);
  file("C:\\d\\x.txt", 4, even);
  rules(false, false, true, false);
  auto result = run();
  EXPECT_EQ(shown(result), (Rows{"C:\\a\\x.txt 1", "C:\\b\\x.txt 1", "C:\\d\\x.txt 1"}));
  rules(false, true, true, false);
  result = run();
  ASSERT_EQ(shown(result), (Rows{"C:\\a\\x.txt 1", "C:\\b\\x.txt 1"}));
  const auto& row = result.table.rows[0];
  EXPECT_EQ(cleaner::NativePath(result.table, row), first);
  EXPECT_EQ(row.size, 3);
  EXPECT_TRUE(row.hasDate);
  EXPECT_EQ(row.date, cleaner::FileDateOf(first));
  EXPECT_TRUE(cleaner::HasIdentity(result.table, row));
  EXPECT_EQ(result.table.TotalSize, 6.0L);
}

// Where the clocks go back an hour, two changes an hour apart read alike in local time: the
// same date shown, yet no twins by date. (In a child, under a time zone of its own.)
TEST_F(TwinSearchTest, ChangesAnHourApartWhereTheClocksGoBackAreNoTwinsByDate) {
  const time_t first = 1'792'888'200;  // 25 October 2026, 00:30 UTC: 02:30 summer time
  file("C:\\a\\x", 6, first);
  file("C:\\b\\x", 6, first + 3600);  // 01:30 UTC: 02:30 winter time
  rules(false, true, true, false);
  EXPECT_CHILD_PASSES([&]() -> std::string {
    ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    ::tzset();
    CHILD_CHECK(cleaner::DateTimeOf(first) == cleaner::DateTimeOf(first + 3600),
                "the two changes do not read alike here");
    const auto result = run();
    CHILD_CHECK(result.outcome == TwinOutcome::NothingFound,
                "twins by date: " + testing::PrintToString(shown(result)));
    return {};
  });
}

// Folded names first, then folders; a name holding "*" never splits the files of another
// name; with case counting, equal exact names stand together.
TEST_F(TwinSearchTest, RowOrder) {
  for (const char* path : {"C:\\b\\a", "C:\\A\\a", "C:\\b\\a*d", "C:\\Ad\\a*d", "C:\\b\\a b",
                           "C:\\c\\a b", "D:\\a\\a"})
    file(path);
  rules(false, false, false, true);
  EXPECT_EQ(shown(run()), (Rows{"C:\\b\\a b 1", "C:\\c\\a b 1", "C:\\A\\a 2", "C:\\b\\a 2",
                                "D:\\a\\a 2", "C:\\Ad\\a*d 3", "C:\\b\\a*d 3"}));

  for (auto& [letter, root] : roots) fs::remove_all(root), fs::create_directories(root);
  for (const char* path : {"C:\\a\\x.TXT", "C:\\b\\X.txt", "C:\\c\\x.TXT", "C:\\d\\X.txt"})
    file(path);
  rules(true, false, false, false);
  EXPECT_EQ(shown(run()),
            (Rows{"C:\\b\\X.txt 1", "C:\\d\\X.txt 1", "C:\\a\\x.TXT 2", "C:\\c\\x.TXT 2"}));
}

// Inside a group, rows follow their folders' folded drive-letter paths as texts, ties by
// the real path: a folder whose name goes on with a byte below "\\" comes before the
// folders inside a folder of the shorter name, and the subfolders of two folders whose
// names differ only in case interleave.
TEST_F(TwinSearchTest, FoldersInTheOrderOfTheirPathTexts) {
  for (const char* path :
       {"C:\\a_\\f", "C:\\a\\z\\f", "C:\\a\\f", "C:\\a-c\\f", "C:\\a b\\f", "D:\\a\\f"})
    file(path);
  rules(false, false, false, true);
  EXPECT_EQ(shown(run()), (Rows{"C:\\a b\\f 1", "C:\\a-c\\f 1", "C:\\a\\f 1", "C:\\a\\z\\f 1",
                                "C:\\a_\\f 1", "D:\\a\\f 1"}));

  for (auto& [letter, root] : roots) fs::remove_all(root), fs::create_directories(root);
  for (const char* path : {"C:\\X\\b\\f", "C:\\x\\a\\f", "C:\\X\\f", "C:\\x\\f"}) file(path);
  EXPECT_EQ(shown(run()), (Rows{"C:\\X\\f 1", "C:\\x\\f 1", "C:\\x\\a\\f 1", "C:\\X\\b\\f 1"}));

  // Folders of folders that differ only in case stand together too, by real path.
  for (auto& [letter, root] : roots) fs::remove_all(root), fs::create_directories(root);
  for (const char* path :
       {"C:\\x\\y\\f", "C:\\X\\Y\\f", "C:\\x\\b\\f", "C:\\X\\y\\f", "C:\\X\\a\\f"})
    file(path);
  EXPECT_EQ(shown(run()), (Rows{"C:\\X\\a\\f 1", "C:\\x\\b\\f 1", "C:\\X\\Y\\f 1", "C:\\X\\y\\f 1",
                                "C:\\x\\y\\f 1"}));
}

TEST_F(TwinSearchTest, StartAsksForConfirmationExactlyWhenOnlyTheNameCounts) {
  const std::string question =
      "Pravděpodobnost, že se na discích nalézají dva soubory se stejným jménem, aniž by se "
      "jednalo o identické kopie je vysoká.\r\nJelikož jste vybrali rozlišování dvojníků "
      "pouze podle jména, je velice pravděpodobné, že budou takto nalezeny soubory, které "
      "budou shodné ve jméně, ale nikoliv svým obsahem.\r\n\nPřejete si i přes to pokračovat ?";
  for (int mask = 0; mask < 16; ++mask) {
    const bool caseSensitive = mask & 1, length = mask & 2, date = mask & 4, anyDrive = mask & 8;
    SCOPED_TRACE(mask);
    rules(caseSensitive, length, date, anyDrive);
    fp.boxes.shown.clear();
    fp.boxes.answers = {platform::IDNO};
    const auto check = cleaner::CheckTwinsStart(fp.boxes, true, settings);
    if (!caseSensitive && !length && !date) {
      EXPECT_EQ(check, cleaner::TwinStartCheck::Declined);
      ASSERT_EQ(fp.boxes.shown.size(), 1u);
      EXPECT_EQ(fp.boxes.shown[0].text, question);
      EXPECT_EQ(fp.boxes.shown[0].caption, "Potvrzení");
      EXPECT_EQ(fp.boxes.shown[0].style, platform::MB_YESNO | platform::MB_ICONQUESTION);
    } else {
      EXPECT_EQ(check, cleaner::TwinStartCheck::Ok);
      EXPECT_TRUE(fp.boxes.shown.empty());
    }
  }
  fp.boxes.answers = {platform::IDYES};
  rules(false, false, false, false);
  EXPECT_EQ(cleaner::CheckTwinsStart(fp.boxes, true, settings), cleaner::TwinStartCheck::Ok);

  fp.boxes.shown.clear();
  EXPECT_EQ(cleaner::CheckTwinsStart(fp.boxes, false, settings),
            cleaner::TwinStartCheck::NoDriveSelected);
  ASSERT_EQ(fp.boxes.shown.size(), 1u);
  EXPECT_EQ(fp.boxes.shown[0].text,
            "Nejsou vybrány žádné jednotky. Vyberte jednotky, na kterých chcete vyhledávat "
            "dvojníky a opakujte volbu.");
  EXPECT_EQ(fp.boxes.shown[0].caption, "Chyba");
  EXPECT_EQ(fp.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
}

TEST_F(TwinSearchTest, ProgressShowsEveryPhase) {
  file("C:\\a\\x", 1);
  file("C:\\b\\x", 1);
  rules(false, true, true, false);
  ASSERT_EQ(run().outcome, TwinOutcome::Found);
  for (const char* event :
       {"caption:ZodeRarodev - dvojníci...", "label1:Zjištuji strukturu adresářů, moment...",
        "label1:Načítám soubory, hledám dvojníky", "label2:C:\\a\\",
        "label1:Zpracovávám nalzené soubory...", "label1:Vybírám dvojníky...", "label2:Fáze 1 ze 3",
        "label2:Fáze 2 ze 3", "label2:Fáze 3 ze 3"})
    EXPECT_TRUE(progress.saw(event)) << event;
  EXPECT_EQ(progress.events.back(), "hide");

  progress.events.clear();
  rules(false, false, true, false);
  run();
  EXPECT_TRUE(progress.saw("label2:Fáze 2 ze 2"));
  EXPECT_FALSE(progress.saw("label2:Fáze 3 ze 2"));
}

// The walk pumps once per directory; the pass over the directories once per directory too.
TEST_F(TwinSearchTest, AbortAtAPollPointShowsNothing) {
  file("C:\\a\\x");
  file("C:\\b\\x");
  // The calls counted here are those of the one-thread walk; a walk on workers also pumps
  // while it waits for them.
  settings.searchThreads = 1;
  for (int pressAt : {1, 2, 4, 6, 8, 9, 10}) {
    SCOPED_TRACE(pressAt);
    fp.pump.calls = 0;
    fp.pump.actions = {{pressAt, [this] { abortRequested = true; }}};
    fp.boxes.shown.clear();
    progress.events.clear();
    const auto result = run();
    EXPECT_EQ(result.outcome, TwinOutcome::Aborted);
    EXPECT_TRUE(result.table.rows.empty());
    EXPECT_TRUE(fp.boxes.shown.empty());
    EXPECT_EQ(progress.events.back(), "hide");
  }
  fp.pump.actions.clear();
  EXPECT_EQ(run().outcome, TwinOutcome::Found);  // the flag is cleared at the start
}

// Names with "*" or non-UTF-8 bytes are names like any other; a name holding "\" cannot be
// written as a drive-letter path and is left out; a file that vanishes before its size is
// read drops out of its group, and a group left with one file is no group.
TEST_F(TwinSearchTest, AwkwardNamesAndVanishingFiles) {
  file("C:\\a\\st*r");
  file("C:\\b\\st*r");
  const std::string latin1 = "caf\xe9";
  file("C:\\a\\" + latin1);
  file("C:\\b\\" + latin1);
  const std::string backslash = roots['C'] + "/a/back\\slash";
  std::ofstream(backslash) << "x";
  std::ofstream(roots['C'] + "/b/back\\slash") << "x";
  file("C:\\a\\gone.txt");
  const std::string gone = file("C:\\b\\gone.txt");
  file("C:\\a\\stays.txt");
  file("C:\\b\\stays.txt");
  const std::string vanishing = file("C:\\c\\stays.txt");
  // Both files go while the search passes over the directories, after the walk listed them.
  fp.pump.actions = {{5, [&] { unlink(gone.c_str()), unlink(vanishing.c_str()); }}};
  rules(false, false, false, false);
  EXPECT_EQ(shown(run()),
            (Rows{"C:\\a\\" + latin1 + " 1", "C:\\b\\" + latin1 + " 1", "C:\\a\\st*r 2",
                  "C:\\b\\st*r 2", "C:\\a\\stays.txt 3", "C:\\b\\stays.txt 3"}));
}

// Many files of one name, each in its own folder: one group, in folder order. (The
// benchmark script runs the same with a million files.)
TEST_F(TwinSearchTest, ManyFilesOfOneName) {
  const int count = 400;
  for (int i = 0; i < count; ++i) {
    const fs::path folder =
        fs::path(roots['C']) / ("d" + std::to_string(i / 100)) / std::to_string(i);
    fs::create_directories(folder);
    std::ofstream(folder / "same.txt") << "x";
  }
  rules(false, true, false, false);
  const auto result = run();
  ASSERT_EQ(result.table.rows.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(cleaner::DirectoryOf(result.table, result.table.rows.front()), "C:\\d0\\0\\");
  EXPECT_EQ(cleaner::DirectoryOf(result.table, result.table.rows.back()), "C:\\d3\\399\\");
  for (const auto& row : result.table.rows) EXPECT_EQ(row.group, 1);
}

// A drive map may give a folder of C: a letter of its own: its files are then met twice, but
// a file is never its own twin.
TEST_F(TwinSearchTest, AFileMetThroughTwoDrivesIsNoTwinOfItself) {
  platform::fake::FakeDrive inner;
  inner.directory = roots['C'] + "/sub";
  fp.drives.set('E', inner);
  request.driveLetters = {'C', 'E'};
  file("C:\\sub\\x.txt");
  rules(false, false, false, true);
  EXPECT_EQ(run().outcome, TwinOutcome::NothingFound);
  file("C:\\other\\x.txt");
  EXPECT_EQ(shown(run()), (Rows{"C:\\other\\x.txt 1", "C:\\sub\\x.txt 1"}));
}

// Further names of one file (hard links) are no copies of it: deleting one frees nothing. In a
// group it stays once, under its first name, beside a true copy.
TEST_F(TwinSearchTest, FurtherNamesOfOneFileAreNoTwins) {
  const std::string first = file("C:\\a\\y.txt", 10);
  fs::create_directories(roots['C'] + "/b");
  fs::create_hard_link(first, roots['C'] + "/b/y.txt");
  for (const bool length : {false, true}) {
    rules(false, length, length, false);
    EXPECT_EQ(run().outcome, TwinOutcome::NothingFound);
  }
  file("C:\\c\\y.txt", 10);
  rules(false, true, false, false);
  EXPECT_EQ(shown(run()), (Rows{"C:\\a\\y.txt 1", "C:\\c\\y.txt 1"}));
}

// A file mounted over another name shows one file under two names; keeping the mounted
// name and deleting the real one would lose the file once the mount goes. Such a file is
// never its own twin, whatever respects count.
TEST_F(TwinSearchTest, AFileMountedOverAnotherNameIsNoTwinOfItself) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
  file("C:\\a\\x.txt", 10);
  file("C:\\b\\x.txt", 10);
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    const std::string real = roots['C'] + "/a/x.txt", shown = roots['C'] + "/b/x.txt";
    if (::mount(real.c_str(), shown.c_str(), nullptr, MS_BIND, nullptr) != 0)
      return "SKIP: bind mount refused";
    for (const bool length : {false, true}) {
      rules(false, length, length, false);
      const auto result = run();
      CHILD_CHECK(result.outcome == TwinOutcome::NothingFound,
                  "a file and its mounted name became twins: " +
                      testing::PrintToString(TwinSearchTest::shown(result)));
    }
    return {};
  });
}

TEST_F(TwinSearchTest, OneFolderInsteadOfTheDrives) {
  file("C:\\in\\a\\x");
  file("C:\\in\\b\\x");
  file("C:\\out\\x");
  request.folder = "C:\\in\\";
  rules(false, false, false, false);
  EXPECT_EQ(shown(run()), (Rows{"C:\\in\\a\\x 1", "C:\\in\\b\\x 1"}));
}

}  // namespace
