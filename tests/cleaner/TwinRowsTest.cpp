// The twin search as deep as the big-file search: files directly in the searched folder,
// names that differ only in case within one folder, one file met twice, links, and the size
// and date of each row read from its own folder through a handle checked against the walk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "StandardCleanFixture.h"
#include "cleaner/TwinSearch.h"

namespace {

using cleaner::TwinOutcome;
using Rows = std::vector<std::string>;
namespace fs = std::filesystem;

// Runs `onLabel` when the search shows a first-line text: a seam between the walk and the
// later phases.
class HookedProgress : public testsupport::RecordingProgress {
 public:
  std::function<void(const std::string&)> onLabel;
  void setLabel1(const std::string& text) override {
    RecordingProgress::setLabel1(text);
    if (onLabel) onLabel(text);
  }
};

class TwinRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = fp.makeFolder("c");
    platform::fake::FakeDrive drive;
    drive.directory = c;
    fp.drives.set('C', drive);
    request.driveLetters = {'C'};
  }

  // `relative` below C: with `size` bytes, changed at `when` (0: now).
  fs::path file(const std::string& relative, std::size_t size, time_t when = 0) {
    const fs::path p = fs::path(c) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << std::string(size, 'x');
    if (when != 0) {
      const timespec times[2] = {{when, 0}, {when, 0}};
      utimensat(AT_FDCWD, p.c_str(), times, 0);
    }
    return p;
  }

  fs::path link(const std::string& relative, const std::string& target, time_t when = 0) {
    const fs::path p = fs::path(c) / relative;
    fs::create_directories(p.parent_path());
    fs::create_symlink(target, p);
    if (when != 0) {
      const timespec times[2] = {{when, 0}, {when, 0}};
      utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    return p;
  }

  void rules(bool caseSensitive, bool length, bool date) {
    settings.twinsCaseSensitive = caseSensitive;
    settings.twinsCheckLength = length;
    settings.twinsCheckDate = date;
    settings.twinsOnDifferentDrives = true;
  }

  // "C:\a\x 1 5": folder, name, group and size of each row.
  Rows run() {
    platform::Platform services = fp.services();
    const cleaner::TwinResult result =
        cleaner::StartDuplicates(services, settings, request, progress, abortRequested);
    Rows rows;
    for (const auto& r : result.table.rows)
      rows.push_back(cleaner::DisplayPath(result.table, r) + " " + std::to_string(r.group) + " " +
                     std::to_string(r.size));
    EXPECT_EQ(result.outcome, rows.empty() ? TwinOutcome::NothingFound : TwinOutcome::Found);
    return rows;
  }

  platform::fake::FakePlatform fp;
  std::string c;
  core::Settings settings;
  cleaner::TwinRequest request;
  HookedProgress progress;
  bool abortRequested = false;
};

// Each row's length and date are its own file's, the first row's (directly in the searched
// folder, the first folder the walk lists) included.
TEST_F(TwinRowsTest, LengthAndDateOfEachRowComeFromItsOwnFolder) {
  const time_t t = 1'700'000'000;
  struct Case {
    const char* what;
    std::string folder;  // the searched folder; empty: drive C:
    bool length, date;
    Rows rows;
  } cases[] = {
      {"drive root and folders, by length", "", true, false,
       Rows{"C:\\x 1 3", "C:\\a\\x 1 3", "C:\\c\\x 1 3", "C:\\b\\x 2 5", "C:\\in\\x 2 5",
            "C:\\in\\sub\\x 2 5"}},
      {"drive root and folders, by length and date", "", true, true,
       Rows{"C:\\x 1 3", "C:\\a\\x 1 3", "C:\\b\\x 2 5", "C:\\in\\x 2 5", "C:\\in\\sub\\x 2 5"}},
      {"searched folder and its subfolder", "C:\\in\\", true, true,
       Rows{"C:\\in\\x 1 5", "C:\\in\\sub\\x 1 5"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fs::remove_all(c);
    fs::create_directories(c);
    file("x", 3, t);
    file("a/x", 3, t);
    file("b/x", 5, t);
    file("c/x", 3, t + 100);
    file("in/x", 5, t);
    file("in/sub/x", 5, t);
    file("in/other/x", 4, t);
    request.folder = k.folder;
    rules(false, k.length, k.date);
    EXPECT_EQ(run(), k.rows);
  }
}

// Names that differ only in case are two files, twins of each other when case does not
// count, even in one folder; a file met twice (its folder is also drive E:) is one file.
TEST_F(TwinRowsTest, CaseOnlyNamesInOneFolderAreTwoFilesAndAFileMetTwiceIsOne) {
  file("a/Notes.txt", 2);
  file("a/notes.txt", 2);
  rules(false, true, false);
  EXPECT_EQ(run(), (Rows{"C:\\a\\Notes.txt 1 2", "C:\\a\\notes.txt 1 2"}));
  rules(true, true, false);
  EXPECT_EQ(run(), Rows{});

  platform::fake::FakeDrive inner;
  inner.directory = c + "/a";
  fp.drives.set('E', inner);
  request.driveLetters = {'C', 'E'};
  rules(false, true, false);
  EXPECT_EQ(run(), (Rows{"C:\\a\\Notes.txt 1 2", "C:\\a\\notes.txt 1 2"}));
  rules(true, true, false);
  EXPECT_EQ(run(), Rows{}) << "each name met twice, but each is one file";
}

// A link to a folder is no file at all; a link to a file is measured as itself: its own
// length (that of its target's path) and its own date, never its target's.
TEST_F(TwinRowsTest, LinksToFoldersAreNoCandidatesAndLinksToFilesCountAsThemselves) {
  const time_t t = 1'700'000'000;
  fs::create_directories(fs::path(c) / "dir");
  link("a/x", "../dir");
  file("b/x", 1);
  file("c/x", 1);
  rules(false, false, false);
  EXPECT_EQ(run(), (Rows{"C:\\b\\x 1 1", "C:\\c\\x 1 1"}));

  for (const char* folder : {"a", "b", "c"}) fs::remove_all(fs::path(c) / folder);
  file("f/y", 100, t);             // the target
  link("l/y", "../f/y", t + 100);  // six bytes long, changed later than its target
  file("g/y", 6, t + 100);         // the link's own length and date
  rules(false, true, true);
  EXPECT_EQ(run(), (Rows{"C:\\g\\y 1 6", "C:\\l\\y 1 6"}));
}

// Pipes, sockets and devices are never twins (nor read); lengths beyond 32 bits compare
// whole.
TEST_F(TwinRowsTest, SpecialFilesAreNoCandidatesAndLengthsCompareInSixtyFourBits) {
  file("a/x", 0);
  file("b/x", 0);
  fs::create_directories(fs::path(c) / "c");
  ASSERT_EQ(::mkfifo((fs::path(c) / "c/x").c_str(), 0600), 0);
  // Sparse files: nothing is written.
  for (const char* name : {"a/big", "b/big", "c/big"}) file(name, 0);
  fs::resize_file(fs::path(c) / "a/big", (1ull << 32) + 1);
  fs::resize_file(fs::path(c) / "b/big", 1);
  fs::resize_file(fs::path(c) / "c/big", (1ull << 32) + 1);
  rules(false, true, false);
  EXPECT_EQ(run(), (Rows{"C:\\a\\big 1 4294967297", "C:\\c\\big 1 4294967297", "C:\\a\\x 2 0",
                         "C:\\b\\x 2 0"}));
}

// Between the walk and the reading of sizes, folder b is replaced by a new folder of the
// same name holding the very same file: the new folder is not the one the walk listed, so
// its file drops out rather than be shown as a row of a folder that is gone.
TEST_F(TwinRowsTest, AFolderReplacedAfterTheWalkGivesNoRow) {
  file("a/x", 1);
  file("b/x", 1);
  file("c/x", 1);
  const fs::path b = fs::path(c) / "b";
  progress.onLabel = [&](const std::string& text) {
    if (text != "Zpracovávám nalzené soubory...") return;
    fs::rename(b, fs::path(c) / "b.old");
    fs::create_directory(b);
    fs::rename(fs::path(c) / "b.old/x", b / "x");
  };
  rules(false, true, false);
  EXPECT_EQ(run(), (Rows{"C:\\a\\x 1 1", "C:\\c\\x 1 1"}));
  EXPECT_TRUE(fs::exists(b / "x"));
}

// Between the walk and the reading of sizes, folder b is replaced by a link to the folder it
// was: the facts are never read through a link, so its file drops out.
TEST_F(TwinRowsTest, AFolderReplacedByALinkAfterTheWalkGivesNoRow) {
  file("a/x", 1);
  file("b/x", 1);
  file("c/x", 1);
  const fs::path b = fs::path(c) / "b";
  progress.onLabel = [&](const std::string& text) {
    if (text != "Zpracovávám nalzené soubory...") return;
    fs::rename(b, fs::path(c) / "b.old");
    fs::create_directory_symlink("b.old", b);
  };
  rules(false, true, false);
  EXPECT_EQ(run(), (Rows{"C:\\a\\x 1 1", "C:\\c\\x 1 1"}));
}

}  // namespace
