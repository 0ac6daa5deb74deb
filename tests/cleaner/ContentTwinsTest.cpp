// The twin search with the content respect, on real folders: which files hold equal bytes,
// what is never opened or never a twin, files that change while they are read, and abort.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>

#include "../support/ChildRun.h"
#include "StandardCleanFixture.h"
#include "cleaner/TwinSearch.h"

namespace {

using cleaner::TwinOutcome;
using Rows = std::vector<std::string>;
namespace fs = std::filesystem;

// Bytes of a given length, not all alike, so a change anywhere shows.
std::string bytes(std::size_t size, char seed = 'a') {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + (i * 7 + i / 251) % 23);
  return s;
}

std::string changedAt(std::string s, std::size_t at) {
  s[at] = static_cast<char>(s[at] ^ 0x20);
  return s;
}

class ContentTwinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fp.makeFolder("c");
    platform::fake::FakeDrive drive;
    drive.directory = root;
    fp.drives.set('C', drive);
    request.driveLetters = {'C'};
    settings.twinsCheckContent = true;
  }

  std::string path(const std::string& relative) const { return root + "/" + relative; }

  void write(const std::string& relative, const std::string& content) {
    fs::create_directories(fs::path(path(relative)).parent_path());
    std::ofstream(path(relative), std::ios::binary) << content;
  }

  cleaner::TwinResult run(platform::MessagePump* pump = nullptr) {
    platform::Platform s = fp.services();
    platform::Platform services{s.drives,    s.boxes,       pump ? *pump : s.pump, s.programs,
                                s.autostart, s.environment, s.openFiles,           s.readers};
    return cleaner::StartDuplicates(services, settings, request, progress, abortRequested);
  }

  // "a/x 1": the path below the root and the group of each row.
  Rows shown(const cleaner::TwinResult& result) const {
    Rows rows;
    for (const auto& r : result.table.rows)
      rows.push_back(cleaner::NativePath(result.table, r).substr(root.size() + 1) + " " +
                     std::to_string(r.group));
    return rows;
  }

  platform::fake::FakePlatform fp;
  std::string root;
  core::Settings settings;
  cleaner::TwinRequest request;
  testsupport::RecordingProgress progress;
  bool abortRequested = false;
};

// Each case builds its own tree of files (path, bytes), hard links (path, target) and
// symbolic links (path, target), then searches with or without names.
TEST_F(ContentTwinsTest, GroupsHoldOnlyFilesOfEqualBytes) {
  const std::string big = bytes(10000);  // longer than the first stage's 4 KiB
  struct Case {
    const char* what;
    bool anyName;
    std::vector<std::pair<std::string, std::string>> files, hardLinks, symLinks;
    Rows rows;
  };
  std::vector<Case> cases = {
      {"equal bytes, different names, names do not count",
       true,
       {{"a/one.txt", big}, {"b/two.dat", big}, {"c/other", bytes(10000, 'b')}},
       {},
       {},
       {"a/one.txt 1", "b/two.dat 1"}},
      {"equal bytes, different names, names count",
       false,
       {{"a/one.txt", big}, {"b/two.dat", big}},
       {},
       {},
       {}},
      {"same name and bytes",
       false,
       {{"a/x", big}, {"b/x", big}, {"c/x", bytes(3)}, {"d/x", bytes(3)}},
       {},
       {},
       {"a/x 1", "b/x 1", "c/x 2", "d/x 2"}},
      {"same name and size, first byte differs",
       false,
       {{"a/x", big}, {"b/x", changedAt(big, 0)}},
       {},
       {},
       {}},
      {"same name and size, a middle byte differs",
       false,
       {{"a/x", big}, {"b/x", changedAt(big, 5000)}},
       {},
       {},
       {}},
      {"same name and size, last byte differs",
       false,
       {{"a/x", big}, {"b/x", changedAt(big, 9999)}},
       {},
       {},
       {}},
      {"same name and size, last byte of a short file differs",
       false,
       {{"a/x", bytes(100)}, {"b/x", changedAt(bytes(100), 99)}},
       {},
       {},
       {}},
      {"one of three differs at the end: the other two",
       true,
       {{"a/x", big}, {"b/y", changedAt(big, 9999)}, {"c/z", big}},
       {},
       {},
       {"a/x 1", "c/z 1"}},
      {"empty files are never content twins", true, {{"a/e", ""}, {"b/f", ""}}, {}, {}, {}},
      {"two hard links of one file are one file", true, {{"a/x", big}}, {{"b/y", "a/x"}}, {}, {}},
      {"a hard link and a true copy: the first link and the copy",
       true,
       {{"a/x", big}, {"c/copy", big}},
       {{"b/y", "a/x"}},
       {},
       {"a/x 1", "c/copy 1"}},
      {"a symbolic link is never followed", true, {{"a/x", big}}, {}, {{"b/x", "../a/x"}}, {}},
      {"a symbolic link beside two copies",
       false,
       {{"a/x", big}, {"b/x", big}},
       {},
       {{"c/x", "../a/x"}},
       {"a/x 1", "b/x 1"}},
  };
  // Many copies of one length (more than are compared side by side), one of them different
  // in its last byte: within the first 4 KiB, and beyond it.
  for (const std::size_t size : {std::size_t{100}, std::size_t{10000}}) {
    const char* name =
        size == 100 ? "twenty short copies, one differs" : "twenty long copies, one differs";
    Case many{name, true, {}, {}, {}, {}};
    for (int i = 0; i < 20; ++i) {
      const std::string p = "m" + std::to_string(10 + i) + "/f";
      many.files.push_back({p, i == 7 ? changedAt(bytes(size), size - 1) : bytes(size)});
      if (i != 7) many.rows.push_back(p + " 1");
    }
    cases.push_back(many);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [p, content] : c.files) write(p, content);
    for (const auto& [p, target] : c.hardLinks) {
      fs::create_directories(fs::path(path(p)).parent_path());
      fs::create_hard_link(path(target), path(p));
    }
    for (const auto& [p, target] : c.symLinks) {
      fs::create_directories(fs::path(path(p)).parent_path());
      fs::create_symlink(target, path(p));
    }
    settings.twinsAnyName = c.anyName;
    const auto result = run();
    EXPECT_EQ(shown(result), c.rows);
    EXPECT_EQ(result.outcome, c.rows.empty() ? TwinOutcome::NothingFound : TwinOutcome::Found);
    EXPECT_TRUE(result.changedWhileRead.empty());
  }
}

// The other respects still hold beside content: equal bytes of different dates are no twins
// when the date counts.
TEST_F(ContentTwinsTest, DateStillCountsBesideContent) {
  write("a/x", bytes(50));
  write("b/x", bytes(50));
  const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  utimensat(AT_FDCWD, path("b/x").c_str(), old, 0);
  settings.twinsCheckDate = true;
  EXPECT_EQ(shown(run()), Rows{});
  settings.twinsCheckDate = false;
  EXPECT_EQ(shown(run()), (Rows{"a/x 1", "b/x 1"}));
}

// A file that grows, or is written over in place, while it is read leaves its group and is
// named; the others stay. Three copies are compared side by side, twenty hashed; short and
// long files. The file is changed once its descriptor has passed the checks (it alone is
// named "y"; names do not count).
TEST_F(ContentTwinsTest, FileChangedWhileReadLeavesItsGroup) {
  settings.twinsAnyName = true;
  for (const bool inPlace : {false, true}) {
    for (const int copies : {3, 20}) {
      for (const std::size_t size : {std::size_t{100}, std::size_t{10000}}) {
        SCOPED_TRACE(std::string(inPlace ? "written over: " : "grown: ") + std::to_string(copies) +
                     " copies of " + std::to_string(size) + " bytes");
        fs::remove_all(root);
        Rows expected;
        for (int i = 0; i < copies; ++i) {
          const std::string p = "m" + std::to_string(10 + i) + (i == 1 ? "/y" : "/x");
          write(p, bytes(size));
          if (i != 1) expected.push_back(p + " 1");
        }
        bool changed = false;
        const std::string target = path("m11/y");
        request.beforeContentRead = [&](std::string_view name) {
          if (name != "y" || std::exchange(changed, true)) return;
          if (inPlace)
            std::ofstream(target, std::ios::binary | std::ios::in) << "X";
          else
            std::ofstream(target, std::ios::app) << "more";
        };
        const auto result = run();
        EXPECT_EQ(shown(result), expected);
        EXPECT_EQ(result.changedWhileRead, Rows{"C:\\m11\\y"});
      }
    }
  }
}

// A file replaced by a FIFO after the facts were read is never read (opening it must not
// wait for a writer) and is no twin; the search ends.
TEST_F(ContentTwinsTest, FileReplacedByFifoIsNeverRead) {
  write("a/x", bytes(100));
  write("b/y", bytes(100));
  settings.twinsAnyName = true;
  settings.searchThreads = 1;  // one reader: the other file is opened after the first is read
  std::once_flag replaced;
  request.beforeContentRead = [&](std::string_view name) {
    const std::string other = path(name == "x" ? "b/y" : "a/x");
    std::call_once(replaced, [&] {
      fs::remove(other);
      ::mkfifo(other.c_str(), 0644);
    });
  };
  EXPECT_CHILD_PASSES(
      [&]() -> std::string {
        const auto result = run();
        CHILD_CHECK(result.outcome == TwinOutcome::NothingFound, "a FIFO became a twin");
        return {};
      },
      20);
}

// Another user's file that the searching user may not read, and a FIFO in the tree: never
// twins, and the search ends.
TEST_F(ContentTwinsTest, UnreadableFileAndFifoAreNeverTwins) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  for (const char* p : {"a/x", "b/x", "c/x"}) write(p, bytes(100));
  fs::create_directories(path("d"));
  ::mkfifo(path("d/x").c_str(), 0666);
  ::chown(path("c/x").c_str(), childrun::kOther, childrun::kOther);
  ::chmod(path("c/x").c_str(), 0600);
  ::chmod(root.c_str(), 0755);
  ::chmod(fs::path(root).parent_path().c_str(), 0755);
  for (const char* d : {"a", "b", "c", "d"}) ::chmod(path(d).c_str(), 0755);
  settings.twinsAnyName = true;
  EXPECT_CHILD_PASSES(
      [&]() -> std::string {
        CHILD_STEP(childrun::BecomeUser(childrun::kUser));
        const auto result = run();
        const Rows rows = shown(result);
        CHILD_CHECK((rows == Rows{"a/x 1", "b/x 1"}), "rows: " + testing::PrintToString(rows));
        return {};
      },
      20);
}

// The abort is taken while files are read: the search ends as aborted, with no rows.
TEST_F(ContentTwinsTest, AbortWhileReading) {
  for (const char* p : {"a/x", "b/x"}) write(p, bytes(100000));
  std::atomic<bool> reading{false}, aborted{false};
  struct Pump : platform::MessagePump {
    std::function<void()> action;
    void processMessages() override { action(); }
  } pump;
  pump.action = [&] {
    if (reading) {
      abortRequested = true;
      aborted = true;
    }
  };
  request.beforeContentRead = [&](std::string_view) {
    reading = true;
    for (int i = 0; i < 2000 && !aborted; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  const auto result = run(&pump);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(result.outcome, TwinOutcome::Aborted);
  EXPECT_TRUE(result.table.rows.empty());
}

// The progress box names the phase of the content and the bytes read.
TEST_F(ContentTwinsTest, ProgressShowsTheBytesRead) {
  write("a/x", bytes(3000));
  write("b/y", bytes(3000));
  settings.twinsAnyName = true;
  EXPECT_EQ(shown(run()), (Rows{"a/x 1", "b/y 1"}));
  EXPECT_TRUE(progress.saw("label1:Porovnávám obsah souborů..."));
  EXPECT_TRUE(progress.saw("label2:Fáze 1 ze 1, přečteno 6,000 B"));
}

// Content alone makes the search no name-only search: no question before it starts.
TEST_F(ContentTwinsTest, ContentNeedsNoNameOnlyQuestion) {
  EXPECT_EQ(cleaner::CheckTwinsStart(fp.boxes, true, settings), cleaner::TwinStartCheck::Ok);
  EXPECT_TRUE(fp.boxes.shown.empty());
}

}  // namespace
