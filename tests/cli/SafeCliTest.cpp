// zoderarodev on a shared machine: a listing and a dry run change nothing at all, and a move
// folder that may not take the files ends the run with status 2 before anything moves.

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "CliFixture.h"

namespace {

namespace fs = std::filesystem;
using clitest::CliTest;
using clitest::Outcome;
using clitest::ReadAll;

// Everything a change could touch: kind, inode, mode, owner, size, times and content.
struct Entry {
  fs::file_type type;
  ino_t inode;
  mode_t mode;
  uid_t owner;
  off_t size;
  long long modifiedNs, changedNs;
  std::string content;
  bool operator==(const Entry&) const = default;
};

std::map<std::string, Entry> snapshot(const fs::path& root) {
  std::map<std::string, Entry> all;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    Entry e{it->symlink_status().type(),
            st.st_ino,
            st.st_mode,
            st.st_uid,
            st.st_size,
            st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec,
            S_ISREG(st.st_mode) ? ReadAll(it->path()) : std::string()};
    all[fs::relative(it->path(), root).string()] = e;
  }
  return all;
}

TEST_F(CliTest, ListingAndDryRunLeaveTheTreeExactlyAsItWas) {
  drive.file("a/X.BAK", 3);
  drive.file("a/locked.bak", 2);
  ::chmod(drive.path("a/locked.bak").c_str(), 0444);
  drive.file("junk/f.txt", 5);
  drive.folder("junk/empty");
  drive.folder("junk/deep/er");
  drive.folder("empty");
  writeSettings("[ZodeRarodev (TempDirs)]\nOther Dirs=C:\\junk\\\n");
  const auto before = snapshot(drive.root());
  ASSERT_EQ(before.size(), 9u);

  const std::string target = side.path("not-made/yet").string();
  // The trash a real run would use, in a data folder outside the drive.
  moreVariables = {"HOME=" + side.folder("home").string(),
                   "XDG_DATA_HOME=" + side.folder("data").string()};
  const std::vector<std::vector<std::string>> runs = {
      {"clean", "C:"},
      {"clean", "C:", "--delete", "--dry-run"},
      {"clean", "C:", "--move", target, "--dry-run"},
      {"clean", "--dir", drive.path("junk").string(), "--delete", "--dry-run"},
      {"clean", "C:", "--trash", "--dry-run"},
  };
  for (const auto& arguments : runs) {
    SCOPED_TRACE(arguments.back());
    const Outcome outcome = run(arguments);
    EXPECT_LE(outcome.status, 1) << outcome.err;
    EXPECT_EQ(snapshot(drive.root()), before);
    EXPECT_FALSE(fs::exists(side.path("not-made")));
    EXPECT_FALSE(fs::exists(side.path("data/Trash")));
  }

  // The dry run says what the real run would do, read-only file and emptied folder included.
  const Outcome dry = run({"clean", "C:", "--delete", "--dry-run"});
  EXPECT_NE(dry.err.find("would delete: " + drive.path("junk/f.txt").string()), std::string::npos)
      << dry.err;
  const Outcome moved = run({"clean", "C:", "--move", target, "--dry-run"});
  EXPECT_NE(moved.err.find("would move: " + drive.path("a/X.BAK").string() + " -> " + target),
            std::string::npos)
      << moved.err;
  const Outcome trashed = run({"clean", "C:", "--trash", "--dry-run"});
  EXPECT_NE(trashed.err.find("would trash: " + drive.path("a/X.BAK").string()), std::string::npos)
      << trashed.err;
}

TEST_F(CliTest, RefusedMoveFolderEndsWithStatusTwoBeforeAnythingMoves) {
  drive.file("a/X.BAK", 3);
  side.folder("elsewhere");
  side.symlink("their-link", side.path("elsewhere"));
  side.folder("theirs");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(::lchown(side.path("their-link").c_str(), 54321, 54321), 0);
    ASSERT_EQ(::chown(side.path("theirs").c_str(), 54321, 54321), 0);
  }
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
    bool needsRoot;
  } cases[] = {
      {{"clean", "C:", "--move", "C:"}, "drive's root folder", false},
      {{"clean", "C:", "--move", "c:\\"}, "drive's root folder", false},
      {{"clean", "C:", "--move", "/"}, "drive's root folder", false},
      {{"clean", "C:", "--move", drive.root().string()}, "drive's root folder", false},
      {{"clean", "--dir", drive.path("a").string(), "--move", drive.path("a").string()},
       "folder being searched",
       false},
      {{"clean", "C:", "--move", side.path("their-link/sub").string()}, "symbolic link", true},
      {{"clean", "C:", "--move", side.path("theirs").string()}, "another user", true},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && !root) continue;
    SCOPED_TRACE(c.arguments[c.arguments.size() - 1]);
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty()) << "refused before the search";
    EXPECT_EQ(ReadAll(drive.path("a/X.BAK")), "xxx");
  }
  EXPECT_FALSE(fs::exists(side.path("elsewhere/sub")));
}

// Rows that never reached standard output (here a full disk) are no listing: the run says
// so, ends with status 1 and acts on none of them.
TEST_F(CliTest, RowsThatCannotBeWrittenAreNotActedOn) {
  drive.file("a/X.BAK", 3);
  drive.file("b/X.BAK", 3);  // a twin of it
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  outFd = full;
  const std::vector<std::vector<std::string>> cases{
      {"clean", "C:"},
      {"clean", "C:", "--json", "--delete"},
      {"big", "C:", "--above", "0", "--move", side.path("moved").string()},
      {"twins", "C:"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Outcome outcome = run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("rows could not be written"), std::string::npos) << outcome.err;
    EXPECT_EQ(ReadAll(drive.path("a/X.BAK")), "xxx");
  }
  ::close(full);
}

}  // namespace
