// The big-file search on fake drives backed by real folders.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "StandardCleanFixture.h"
#include "cleaner/BigFileSearch.h"
#include "platform/fake/FakePlatform.h"
#include "support/TempTree.h"

namespace {

using cleaner::BigFileOutcome;
using cleaner::BigFileRequest;
using cleaner::BigFileResult;
using Rows = std::vector<std::string>;

// kGB is built from the 64-bit kMB, so 5 * kGB (5,368,709,120) is computed without 32-bit
// overflow.
constexpr std::int64_t kMB = 1048576;
constexpr std::int64_t kGB = 1024 * kMB;

// One fake drive C whose directory is a real temporary folder; every request searches only C
// unless a test changes it.
class BigFileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = fp.makeFolder("c");
    platform::fake::FakeDrive drive;
    drive.directory = c;
    fp.drives.set('C', drive);
    request.driveLetters = {'C'};
  }

  // A file of `size` bytes (sparse: nothing is written) below C:.
  std::string file(const std::string& relative, std::int64_t size) {
    const std::filesystem::path p = std::filesystem::path(c) / relative;
    std::filesystem::create_directories(p.parent_path());
    // Creating an empty file and then setting its length with resize_file gives a sparse file of
    // the wanted size without writing its bytes.
    close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
    std::filesystem::resize_file(p, static_cast<std::uintmax_t>(size));
    return p.string();
  }

  // Files found in a known order: the k-th lies k folders deep ("d\d\..."), and the walk
  // visits each folder before the folders below it.
  void filesInFoundOrder(const std::vector<std::int64_t>& sizes) {
    // Worked trace for sizes {10, 50, 20}: "A" of 10 bytes in C itself, "d/B" of 50 bytes and
    // "d/d/C" of 20 bytes. NameOf gives the names in lower case, so the rows read "b 50" and so
    // on.
    std::string folder;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
      file(folder + std::string(1, static_cast<char>('A' + k)), sizes[k]);
      folder += "d/";
    }
  }

  // A fresh services object is taken for every run, while settings, request, progress and the
  // abort flag stay fixture members that tests change between runs.
  BigFileResult run() {
    platform::Platform services = fp.services();
    return cleaner::SearchBigFiles(services, settings, request, progress, abortRequested);
  }

  // The rows as "name size", top row first.
  static Rows shown(const BigFileResult& result) {
    Rows rows;
    for (const auto& r : result.table.rows)
      rows.push_back(cleaner::NameOf(result.table, r) + " " + std::to_string(r.size));
    return rows;
  }

  platform::fake::FakePlatform fp;
  std::string c;
  core::Settings settings;
  BigFileRequest request;
  testsupport::RecordingProgress progress;
  bool abortRequested = false;
};

// Style 0 keeps files strictly above aboveBytes, style 1 the largestCount biggest, style 2
// everything at the kilobyte floor. The phase label shows the threshold in MB rounded to two
// places: 131,072 bytes is 0.125 MB and reads 0.13. For style 2 with floor 256, 263,167 bytes (256
// kB plus 1,023) is left out and 263,168 (257 kB) is kept.
TEST_F(BigFileSearchTest, EachStyleKeepsItsFilesInTheListedOrder) {
  struct Case {
    const char* what;
    int style;
    std::int64_t above;  // style 0
    int count;           // style 1
    int floorKB;         // style 2
    std::vector<std::int64_t> found;
    Rows rows;
    const char* phase;
  } cases[] = {
      {"1 kB keeps more than 1,024 bytes",
       0,
       1024,
       0,
       0,
       {1024, 1025, 0},
       {"b 1025"},
       "Hledám soubory větší jak 0.00 MB..."},
      {"5 MB 512 kB",
       0,
       5 * kMB + 512 * 1024,
       0,
       0,
       {5 * kMB + 524288, 5 * kMB + 524289},
       {"b 5767169"},
       "Hledám soubory větší jak 5.50 MB..."},
      {"threshold halves round up",
       0,
       128 * 1024,
       0,
       0,
       {},
       {},
       "Hledám soubory větší jak 0.13 MB..."},
      {"threshold with thousands",
       0,
       99999 * kMB + 999 * 1024,
       0,
       0,
       {1},
       {},
       "Hledám soubory větší jak 99,999.98 MB..."},
      {"three largest of five",
       1,
       0,
       3,
       0,
       {10, 50, 20, 40, 30},
       {"b 50", "d 40", "e 30"},
       "Hledám 3 největších souborů..."},
      {"7 replaces the first 5",
       1,
       0,
       2,
       0,
       {5, 5, 7},
       {"c 7", "b 5"},
       "Hledám 2 největších souborů..."},
      {"N with thousands", 1, 0, 1000, 0, {3}, {"a 3"}, "Hledám 1,000 největších souborů..."},
      {"floor 256",
       2,
       0,
       0,
       256,
       {263167, 263168},
       {"b 263168"},
       "Získávám informace o všech souborech..."},
      {"equal sizes a, b, c are listed a, c, b",
       2,
       0,
       0,
       0,
       {2048, 2048, 2048},
       {"a 2048", "c 2048", "b 2048"},
       "Získávám informace o všech souborech..."},
  };
  // Every case starts from an emptied C and cleared progress and boxes, so the files, events and
  // boxes checked belong to that case alone.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::filesystem::remove_all(c);
    std::filesystem::create_directories(c);
    filesInFoundOrder(k.found);
    request.style = k.style;
    request.aboveBytes = k.above;
    request.largestCount = static_cast<std::uint64_t>(k.count);
    request.floorKB = k.floorKB;
    progress.events.clear();
    fp.boxes.shown.clear();
    const BigFileResult result = run();
    EXPECT_EQ(shown(result), k.rows);
    // The progress window's label carries the phase text, and its last event is always hide,
    // whether or not anything was found.
    EXPECT_TRUE(progress.saw(std::string("label1:") + k.phase));
    EXPECT_TRUE(progress.saw("caption:ZodeRarodev - velké soubory..."));
    EXPECT_EQ(progress.events.back(), "hide");
    // An empty result is NothingFound and shows exactly one information box; a result with rows
    // shows none.
    EXPECT_EQ(result.outcome,
              k.rows.empty() ? BigFileOutcome::NothingFound : BigFileOutcome::Found);
    if (k.rows.empty()) {
      ASSERT_EQ(fp.boxes.shown.size(), 1u);
      EXPECT_EQ(fp.boxes.shown[0].text,
                "Nebyly nalezeny žádné soubory, které by splňovaly zadané požadavky");
      EXPECT_EQ(fp.boxes.shown[0].caption, "Informace");
      EXPECT_EQ(fp.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONINFORMATION);
    } else {
      EXPECT_TRUE(fp.boxes.shown.empty());
    }
  }
}

// A row keeps the name and folder in lower case drive form ("c:\media\") but its native path with
// the original case, so the real file can still be reached.
TEST_F(BigFileSearchTest, RowsCarryFolderRealPathIdentityAndTotal) {
  const std::string big = file("Media/Film.MKV", 5000);
  file("Media/small.txt", 10);
  request.style = 0;
  request.aboveBytes = 4096;
  BigFileResult result = run();
  ASSERT_EQ(result.table.rows.size(), 1u);
  const cleaner::FoundFile& row = result.table.rows[0];
  EXPECT_EQ(cleaner::NameOf(result.table, row), "film.mkv");
  EXPECT_EQ(cleaner::DirectoryOf(result.table, row), "c:\\media\\");
  EXPECT_EQ(cleaner::NativePath(result.table, row), big);
  EXPECT_FALSE(row.hasDate);  // the window shows no date
  EXPECT_TRUE(cleaner::HasIdentity(result.table, row));
  EXPECT_EQ(result.table.TotalSize, 5000);

  request.withDates = true;  // the command line prints them
  result = run();
  ASSERT_EQ(result.table.rows.size(), 1u);
  EXPECT_TRUE(result.table.rows[0].hasDate);
  EXPECT_GT(result.table.rows[0].date, 40000);
}

// The threshold 2048 MB + 1 kB is just past 2^31 bytes, and all three files exceed it. Style 0
// lists them largest first (b, c, a) even though they were found as a, b, c.
TEST_F(BigFileSearchTest, SizesBeyondThirtyTwoBits) {
  filesInFoundOrder({3 * kGB, 5 * kGB, 4 * kGB});
  request.style = 0;
  request.aboveBytes = 2048 * kMB + 1024;
  const BigFileResult result = run();
  EXPECT_EQ(shown(result), (Rows{"b " + std::to_string(5 * kGB), "c " + std::to_string(4 * kGB),
                                 "a " + std::to_string(3 * kGB)}));
  EXPECT_EQ(result.table.TotalSize, 12.0L * kGB);
}

TEST_F(BigFileSearchTest, SpecialFilesAreNeverOpenedNorListed) {
  file("plain.dat", 3);
  ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0644), 0);  // opening it would wait for a writer
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = c + "/socket";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A device node needs the right to make one (root); where it is made it must not show.
  mknod((c + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
  std::filesystem::create_directory(c + "/folder");
  std::filesystem::create_symlink(c + "/folder", c + "/to-folder");
  std::filesystem::create_symlink("plain.dat", c + "/to-plain");
  request.style = 1;
  request.largestCount = 100;
  const BigFileResult result = run();
  close(sock);
  Rows rows = shown(result);
  // Sorting by text makes the comparison independent of the order the search returns.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Rows{"plain.dat 3", "to-plain 9"}));  // a link is measured as itself
}

// ReadBigFileEntry gets the type the listing reported and checks the entry again itself, so a
// stale type (a pipe or folder listed as a file, an entry gone since the listing) is rejected. A
// broken link is listed with the length of its target path as its size. A 300-character name is
// too long for its metadata to be read, so it is listed with 0 bytes and no identity. DT_UNKNOWN
// is never listed.
TEST(BigFileEntry, WhatIsListedAndWhatCountsAsZeroBytes) {
  testsupport::TempTree tree;
  tree.file("file", 7);
  tree.folder("folder");
  tree.symlink("to-folder", tree.path("folder"));
  tree.symlink("broken", tree.path("missing"));
  ASSERT_EQ(mkfifo(tree.path("pipe").c_str(), 0644), 0);
  const int dir = open(tree.root().c_str(), O_RDONLY | O_DIRECTORY);
  struct Case {
    std::string name;
    unsigned char type;  // as the listing gave it
    bool listed;
    std::int64_t size;
    bool identity;
  } cases[] = {
      {"file", DT_REG, true, 7, true},
      {"broken", DT_LNK, true, static_cast<std::int64_t>(tree.path("missing").string().size()),
       true},
      {"to-folder", DT_LNK, false, 0, false},
      {"pipe", DT_FIFO, false, 0, false},
      {"pipe", DT_REG, false, 0, false},  // was a file when listed, is a pipe now
      {"folder", DT_REG, false, 0, false},
      {"gone", DT_REG, false, 0, false},  // removed between the listing and the size query
      {std::string(300, 'x'), DT_REG, true, 0, false},  // metadata unreadable: 0 bytes
      {"file", DT_UNKNOWN, false, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name.substr(0, 20) + " " + std::to_string(k.type));
    cleaner::EntryFacts facts;
    EXPECT_EQ(cleaner::ReadBigFileEntry(dir, k.name.c_str(), k.type, facts), k.listed);
    if (!k.listed) continue;
    EXPECT_EQ(facts.size, k.size);
    // A nonzero facts.type is what marks an entry as having an identity.
    EXPECT_EQ(facts.type != 0, k.identity);
  }
  close(dir);
}

TEST_F(BigFileSearchTest, AbortDuringTheWalkOrThePass) {
  filesInFoundOrder({5000, 6000, 7000});
  request.style = 2;
  request.floorKB = 0;
  struct Case {
    int pressAtCall;
    bool optimizeForSpeed;
    BigFileOutcome outcome;
  } cases[] = {
      {1, false, BigFileOutcome::Aborted},  // calls 1-3: the walk, once per folder
      {4, false, BigFileOutcome::Aborted},  // calls 4-6: the pass over the three folders
      {6, false, BigFileOutcome::Aborted},
      {7, false, BigFileOutcome::Found},  // the rows are being made: too late to stop
      {5, true, BigFileOutcome::Found},   // the pass processes none: nobody can press
  };
  // The calls counted here are those of the one-thread walk; a walk on workers also pumps
  // while it waits for them.
  settings.searchThreads = 1;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pressAtCall);
    // The pump counter starts again at zero for each case, so pressAtCall counts from the start of
    // that run.
    fp.pump.calls = 0;
    fp.pump.actions = {{k.pressAtCall, [this] { abortRequested = true; }}};
    settings.optimizeForSpeed = k.optimizeForSpeed;
    progress.events.clear();
    const BigFileResult result = run();
    EXPECT_EQ(result.outcome, k.outcome);
    EXPECT_EQ(progress.events.back(), "hide");
    EXPECT_TRUE(fp.boxes.shown.empty());
    if (k.outcome == BigFileOutcome::Aborted) {
      EXPECT_TRUE(result.table.rows.empty());
    }
  }
}

// The second argument says whether any drive is selected. Only when it is false does the check
// refuse, showing a single stop box.
TEST(BigFileStart, NoDriveSelectedIsRefused) {
  platform::fake::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(cleaner::CheckBigFileStart(boxes, true));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(cleaner::CheckBigFileStart(boxes, false));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Nejsou vybrané žádné jednotky...");
  EXPECT_EQ(boxes.shown[0].caption, "Chyba");
  EXPECT_EQ(boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace
