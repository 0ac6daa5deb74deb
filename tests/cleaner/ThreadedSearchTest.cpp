// Every search gives the same rows, in the same order and with the same sums, whatever the
// number of threads its walk reads the folders on; an abort in a later phase leaves no
// worker behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "StandardCleanFixture.h"
#include "cleaner/BigFileSearch.h"
#include "cleaner/TwinSearch.h"
#include "platform/fake/FakeDirectoryReaders.h"
#include "support/ProcessThreads.h"
#include "support/RandomTree.h"

namespace {

using testsupport::RecordingProgress;

std::string Rows(const cleaner::FoundFileTable& table) {
  std::ostringstream out;
  out.precision(17);
  for (const auto& r : table.rows)
    out << cleaner::NameOf(table, r) << '|' << cleaner::DirectoryOf(table, r) << '|' << r.size
        << '|' << r.hasDate << '|' << r.date << '|' << cleaner::NativePath(table, r) << '|'
        << r.group << '|' << r.dir << '|' << r.identity.inode << '|' << r.type << '\n';
  out << "total " << static_cast<double>(table.TotalSize) << '\n';
  return out.str();
}

// The first line where two outputs differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string l, m;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(x, l));
    const bool moreB = static_cast<bool>(std::getline(y, m));
    if (!moreA && !moreB) return {};
    if (!moreA || !moreB || l != m)
      return "line " + std::to_string(line) + ":\n  " + l + "\n  " + m;
  }
}

class ThreadedSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    cleaner::QuoteState = false;
    const std::string c = fp.makeFolder("c");
    testsupport::BuildRandomTree(c, 11);
    testsupport::BuildRandomTree(c + "/second", 12);
    // The temporary folder is emptied too: a tree of its own.
    testsupport::BuildRandomTree(fp.environment.tempDir, 13);
    // Private folders of services directly in it, which the emptying never enters.
    for (const char* name : {".X11-unix", "systemd-private-abc"})
      testsupport::FillFolder(std::filesystem::path(fp.environment.tempDir) / name, 3);
    for (char letter : {'C', 'T'}) {
      platform::fake::FakeDrive drive;
      drive.directory = letter == 'C' ? c : fp.environment.tempDir;
      fp.drives.set(letter, drive);
    }
    settings.groupChecked = {true, true, true, true, false, false, false};
    settings.cleanGroups[3].IncludeMasks = "*.dat;*.iso";
    settings.cleanGroups[3].NegativeMasks = "same.*";
  }

  std::string clean(int threads) {
    settings.searchThreads = threads;
    platform::Platform services = fp.services();
    cleaner::DiskCleanRequest request;
    request.driveLetters = {'C'};
    request.tempDir = cleaner::ComputeTempDir(services);
    auto result = cleaner::PerformDiskClean(services, settings, request, progress, abort);
    std::string text = Rows(result.table);
    for (const auto& d : result.SubDirsToRemove) text += "subdir " + d.realPath + '\n';
    return text;
  }

  std::string big(int threads, int style) {
    settings.searchThreads = threads;
    platform::Platform services = fp.services();
    cleaner::BigFileRequest request;
    request.driveLetters = {'C'};
    request.style = style;
    request.aboveBytes = 1000;
    request.largestCount = 7;
    request.floorKB = 1;
    request.withDates = true;
    return Rows(cleaner::SearchBigFiles(services, settings, request, progress, abort).table);
  }

  std::string twins(int threads) {
    settings.searchThreads = threads;
    platform::Platform services = fp.services();
    cleaner::TwinRequest request;
    request.driveLetters = {'C'};
    return Rows(cleaner::StartDuplicates(services, settings, request, progress, abort).table);
  }

  platform::fake::FakePlatform fp;
  core::Settings settings;
  RecordingProgress progress;
  bool abort = false;
};

TEST_F(ThreadedSearch, EverySearchGivesTheSameRowsOnOneTwoFourAndSixteenThreads) {
  const std::string cleanRows = clean(1);
  EXPECT_NE(cleanRows.find(".tmp|"), std::string::npos);
  EXPECT_NE(cleanRows.find("subdir "), std::string::npos);
  EXPECT_EQ(cleanRows.find("systemd-private-abc"), std::string::npos);
  for (int threads : {2, 4, 16})
    EXPECT_EQ(FirstDifference(clean(threads), cleanRows), "") << threads;

  for (int style : {0, 1, 2}) {
    const std::string rows = big(1, style);
    EXPECT_NE(rows.find('\n'), rows.rfind('\n')) << "style " << style << " found nothing";
    for (int threads : {2, 4, 16})
      EXPECT_EQ(FirstDifference(big(threads, style), rows), "") << style << " " << threads;
  }

  struct Rules {
    bool caseSensitive, length, date;
  };
  for (const Rules rules :
       {Rules{false, false, false}, Rules{true, true, false}, Rules{false, true, true}}) {
    settings.twinsCaseSensitive = rules.caseSensitive;
    settings.twinsCheckLength = rules.length;
    settings.twinsCheckDate = rules.date;
    const std::string rows = twins(1);
    EXPECT_NE(rows.find("|1|"), std::string::npos);
    for (int threads : {2, 4, 16}) EXPECT_EQ(FirstDifference(twins(threads), rows), "") << threads;
  }
}

TEST_F(ThreadedSearch, AbortInALaterPhaseLeavesNoWorker) {
  const int before = testsupport::ThreadsOf(getpid());
  // Each search is stopped at its pass over the folders, after the walk on four threads.
  struct Case {
    const char* search;
    std::function<bool()> aborted;
  } cases[] = {
      {"clean", [&] { return clean(4) == "total 0\n"; }},
      {"big", [&] { return big(4, 2) == "total 0\n"; }},
      {"twins", [&] { return twins(4) == "total 0\n"; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.search);
    int threadsInPass = -1;
    fp.pump.calls = 0;
    fp.pump.actions.clear();
    // Press abort as soon as the progress box leaves the walk's phase.
    progress.events.clear();
    for (int call = 1; call < 5000; ++call)
      fp.pump.actions.push_back({call, [&] {
                                   if (abort || threadsInPass >= 0) return;
                                   const std::string& last = progress.events.back();
                                   if (last.rfind("label2:", 0) == 0) {
                                     threadsInPass =
                                         testsupport::ThreadsAfterJoin(getpid(), before);
                                     abort = true;
                                   }
                                 }});
    EXPECT_TRUE(k.aborted());
    EXPECT_EQ(threadsInPass, before);
    EXPECT_EQ(testsupport::ThreadsAfterJoin(getpid(), before), before);
  }
}

TEST_F(ThreadedSearch, AutomaticThreadsTakeTheLargestCountOfTheSearchedDrives) {
  const std::string d = fp.makeFolder("d");
  testsupport::BuildRandomTree(d, 14);
  platform::fake::FakeDrive drive;
  drive.directory = d;
  fp.drives.set('D', drive);
  platform::fake::FakeDirectoryReaders readers(1);
  readers.set(fp.drives.at('C').directory, 3);
  readers.set(d, 6);
  settings.searchThreads = 0;
  platform::Platform services = fp.services();
  services.readers = &readers;
  const int before = testsupport::ThreadsOf(getpid());
  std::vector<int> during;  // the threads at each pump call of the walk
  for (int call = 1; call < 200; ++call)
    fp.pump.actions.push_back({call, [&] {
                                 if (progress.events.back().rfind("label2:", 0) != 0)
                                   during.push_back(testsupport::ThreadsOf(getpid()));
                               }});
  cleaner::BigFileRequest request;
  request.driveLetters = {'C', 'D'};
  request.aboveBytes = 1000;
  request.floorKB = 1;
  cleaner::SearchBigFiles(services, settings, request, progress, abort);
  ASSERT_FALSE(during.empty());
  // Both drives are read on at most six workers, the caller's thread handing on what they
  // read: on a local disk read from memory alone, as many as the cores (two at least).
  const int most = *std::max_element(during.begin(), during.end());
  EXPECT_LE(most, before + 6);
  EXPECT_GE(most, before + 2);
  const std::vector<std::string> asked = readers.asked();
  EXPECT_EQ(asked, (std::vector<std::string>{fp.drives.at('C').directory, d}));

  // An explicit number wins and asks nothing.
  settings.searchThreads = 2;
  cleaner::SearchBigFiles(services, settings, request, progress, abort);
  EXPECT_EQ(readers.asked().size(), 2u);
}

}  // namespace
