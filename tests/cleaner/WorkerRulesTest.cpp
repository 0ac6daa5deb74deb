// The delete and move workers over rows built as a search builds them (one tree over several
// folders and siblings), the reasons they give for failures, the read-only bit in dry and real
// runs, and the removal of emptied folders; rules that differ for an ordinary user run also as
// one, in a child.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "WorkerFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/SubDirRemoval.h"
#include "support/ChildRun.h"

namespace {

namespace fs = std::filesystem;
using namespace cleaner;
using workertest::readAll;
using workertest::writeAll;

class WorkerRules : public workertest::WorkerTest {
 protected:
  // The rows of `relatives`, all from one walk of the whole tree, as a search makes them.
  FoundFileTable searchRows(const std::vector<std::string>& relatives) {
    auto dirs = std::make_shared<DirList>();
    CollectDirectories("C:\\", tree.root().string(), *dirs);
    FoundFileTable rows;
    for (const std::string& relative : relatives) {
      const fs::path full = tree.path(relative);
      bool found = false;
      for (std::uint32_t i = 0; i < dirs->size() && !found; ++i) {
        if (dirs->realPath(i) != full.parent_path().string()) continue;
        struct stat st {};
        ::lstat(full.c_str(), &st);
        rows.addRow(dirs, i, full.filename().string(), &st);
        found = true;
      }
      EXPECT_TRUE(found) << relative;
    }
    return rows;
  }
};

// Rows of one search in sibling folders: a folder replaced by an empty one, and a folder
// replaced by a new one holding the very same file (same inode), are refused by the folder
// check itself; the rows around them, reached through the same open folders, still go.
TEST_F(WorkerRules, ReplacedFoldersAreRefusedEvenWhenTheFileItselfIsUnchanged) {
  for (const char* f : {"a/1.tmp", "a/2.tmp", "b/1.tmp", "c/1.tmp", "c/d/1.tmp", "e/1.tmp"})
    writeAll(tree.path(f), f);
  const FoundFileTable rows =
      searchRows({"a/1.tmp", "b/1.tmp", "c/d/1.tmp", "a/2.tmp", "c/1.tmp", "e/1.tmp"});
  // "b" is now an empty folder of the same name.
  fs::rename(tree.path("b"), tree.path("b-listed"));
  fs::create_directory(tree.path("b"));
  // "c/d"'s file is the same file, in a new folder of the same name.
  fs::rename(tree.path("c/d"), tree.path("c/d-listed"));
  fs::create_directory(tree.path("c/d"));
  fs::rename(tree.path("c/d-listed/1.tmp"), tree.path("c/d/1.tmp"));
  settings.skipUndeletableFiles = true;

  const RunOutcome outcome = CleanUp(context, rows);
  EXPECT_EQ(outcome.failures, (std::vector<std::string>{"c:\\b\\1.tmp", "c:\\c\\d\\1.tmp"}));
  EXPECT_EQ(outcome.failureReasons, (std::vector<std::string>(2, "změnil se od hledání")));
  EXPECT_EQ(readAll(tree.path("c/d/1.tmp")), "c/d/1.tmp");
  EXPECT_EQ(readAll(tree.path("b-listed/1.tmp")), "b/1.tmp") << "never reached through b";
  for (const char* gone : {"a/1.tmp", "a/2.tmp", "c/1.tmp", "e/1.tmp"}) EXPECT_FALSE(exists(gone));
}

// Every failure comes with its reason, in the outcome and in the failure list.
TEST_F(WorkerRules, FailuresCarryTheirReasonIntoTheFailureList) {
  writeAll(tree.path("a/locked.tmp"), "x");
  writeAll(tree.path("a/changed.tmp"), "x");
  writeAll(tree.path("a/fine.tmp"), "x");
  ::chmod(tree.path("a/locked.tmp").c_str(), 0444);
  FoundFileTable rows = searchRows({"a/locked.tmp", "a/changed.tmp", "a/fine.tmp"});
  writeAll(tree.path("a/new.tmp"), "y");
  fs::rename(tree.path("a/new.tmp"), tree.path("a/changed.tmp"));
  settings.skipUndeletableFiles = true;
  settings.destroyReadOnlyAttribute = false;
  fake.boxes.answers = {platform::IDYES};

  const RunOutcome outcome = CleanUp(context, rows);
  const std::vector<std::string> reasons{"soubor je jen pro čtení", "změnil se od hledání"};
  EXPECT_EQ(outcome.failures,
            (std::vector<std::string>{"c:\\a\\locked.tmp", "c:\\a\\changed.tmp"}));
  EXPECT_EQ(outcome.failureReasons, reasons);
  ASSERT_EQ(windows.failureReasons.size(), 1u);
  EXPECT_EQ(windows.failureReasons[0], reasons);
}

// A dry run with read-only removal on reports the file it would act on and changes no bit;
// without it, the file is a failure "read only". A real run whose move fails leaves a file it
// never had to clear exactly as it was.
TEST_F(WorkerRules, ReadOnlyBitInDryAndRealRuns) {
  writeAll(tree.path("ro.tmp"), "x");
  ::chmod(tree.path("ro.tmp").c_str(), 0444);
  settings.skipUndeletableFiles = true;
  context.dryRun = true;
  std::vector<std::string> acted;
  context.acted = [&](const FoundFileTable& table, const FoundFile& row) {
    acted.push_back(NativePath(table, row));
  };
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy);
    acted.clear();
    settings.destroyReadOnlyAttribute = destroy;
    const RunOutcome outcome = CleanUp(context, searchRows({"ro.tmp"}));
    EXPECT_EQ(acted.size(), destroy ? 1u : 0u);
    EXPECT_EQ(outcome.failureReasons, destroy
                                          ? std::vector<std::string>{}
                                          : std::vector<std::string>{"soubor je jen pro čtení"});
    EXPECT_EQ(fs::status(tree.path("ro.tmp")).permissions() & fs::perms::all, fs::perms(0444));
  }

  context.dryRun = false;
  settings.destroyReadOnlyAttribute = true;
  writeAll(tree.path("w.tmp"), "mine");
  ::chmod(tree.path("w.tmp").c_str(), 0640);
  writeAll(tree.path("target/w.tmp"), "theirs");
  const RunOutcome outcome = MoveUp(context, searchRows({"w.tmp"}), tree.path("target").string());
  EXPECT_EQ(outcome.failureReasons,
            std::vector<std::string>{"v cílové složce už soubor toho jména je"});
  EXPECT_EQ(fs::status(tree.path("w.tmp")).permissions() & fs::perms::all, fs::perms(0640));
}

// The emptied folders go only while each is still the folder collected (device and inode)
// and the user's own; as root and as an ordinary user.
TEST_F(WorkerRules, EmptiedFoldersAreRemovedOnlyWhenStillTheSameAndOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand folders to other users";
  ::chmod(tree.root().c_str(), 0755);
  auto record = [&](const std::string& relative) {
    struct stat st {};
    ::lstat(tree.path(relative).c_str(), &st);
    return SubDirToRemove{tree.path(relative).string(), static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
  };
  for (const bool asUser : {false, true}) {
    SCOPED_TRACE(asUser ? "as an ordinary user" : "as root");
    const uid_t me = asUser ? childrun::kUser : 0;
    fs::remove_all(tree.path("t"));
    for (const char* d : {"t/same", "t/replaced", "t/other-device", "t/foreign", "t/root-owned",
                          "t/full", "t/linked", "t/link-target"})
      fs::create_directories(tree.path(d));
    writeAll(tree.path("t/full/keep"), "x");
    for (const char* d :
         {"t", "t/same", "t/replaced", "t/other-device", "t/full", "t/linked", "t/link-target"})
      ::chown(tree.path(d).c_str(), me, me);
    ::chown(tree.path("t/foreign").c_str(), childrun::kOther, childrun::kOther);
    std::vector<SubDirToRemove> dirs;
    for (const char* d : {"t/same", "t/replaced", "t/other-device", "t/foreign", "t/root-owned",
                          "t/full", "t/linked"})
      dirs.push_back(record(d));
    dirs[2].device += 1;  // the same inode number on another device
    // The new folder is made while the old one exists, so it cannot get the old inode.
    fs::rename(tree.path("t/replaced"), tree.path("t/replaced-old"));
    fs::create_directory(tree.path("t/replaced"));
    fs::remove(tree.path("t/replaced-old"));
    ::chown(tree.path("t/replaced").c_str(), me, me);
    fs::remove(tree.path("t/linked"));
    fs::create_directory_symlink(tree.path("t/link-target"), tree.path("t/linked"));
    ::lchown(tree.path("t/linked").c_str(), me, me);

    // Root's own folder is root's to remove, never an ordinary user's.
    const int expected = asUser ? 1 : 2;
    if (asUser) {
      EXPECT_CHILD_PASSES([&]() -> std::string {
        CHILD_STEP(childrun::BecomeUser(childrun::kUser));
        const int removed = RemoveEmptySubDirs(dirs);
        return removed == expected ? "" : "removed " + std::to_string(removed);
      });
    } else {
      EXPECT_EQ(RemoveEmptySubDirs(dirs), expected);
    }
    EXPECT_FALSE(exists("t/same"));
    EXPECT_EQ(exists("t/root-owned"), asUser);
    for (const char* kept :
         {"t/replaced", "t/other-device", "t/foreign", "t/full", "t/linked", "t/link-target"})
      EXPECT_TRUE(exists(kept)) << kept;
  }
}

// What an ordinary user may not do: remove a file from root's folder ("přístup odepřen"), or
// clear the read-only bit of another user's file (it stays, read-only, whatever the setting).
// Root may do both.
TEST_F(WorkerRules, OrdinaryUserIsRefusedWhereRootIsNot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  ::chmod(tree.root().c_str(), 0755);
  settings.skipUndeletableFiles = true;
  settings.destroyReadOnlyAttribute = true;
  for (const bool asUser : {true, false}) {
    SCOPED_TRACE(asUser ? "as an ordinary user" : "as root");
    fs::remove_all(tree.path("u"));
    writeAll(tree.path("u/rootdir/x.tmp"), "root's");
    writeAll(tree.path("u/theirs.tmp"), "theirs");
    // The mover's own folder: what is refused is refused by the rules of the files.
    const uid_t mover = asUser ? childrun::kUser : 0;
    ::chown(tree.path("u").c_str(), mover, mover);
    ::chown(tree.path("u/theirs.tmp").c_str(), childrun::kOther, childrun::kOther);
    ::chmod(tree.path("u/theirs.tmp").c_str(), 0444);
    const FoundFileTable rows = searchRows({"u/rootdir/x.tmp", "u/theirs.tmp"});
    RunOutcome outcome;
    if (asUser) {
      EXPECT_CHILD_PASSES([&]() -> std::string {
        CHILD_STEP(childrun::BecomeUser(childrun::kUser));
        const RunOutcome run = CleanUp(context, rows);
        const std::vector<std::string> reasons{"přístup odepřen", "soubor je jen pro čtení"};
        return run.failureReasons == reasons ? "" : "other reasons";
      });
      EXPECT_EQ(readAll(tree.path("u/rootdir/x.tmp")), "root's");
      EXPECT_EQ(readAll(tree.path("u/theirs.tmp")), "theirs");
      EXPECT_EQ(fs::status(tree.path("u/theirs.tmp")).permissions() & fs::perms::all,
                fs::perms(0444));
    } else {
      EXPECT_TRUE(CleanUp(context, rows).failures.empty());
      EXPECT_FALSE(exists("u/rootdir/x.tmp"));
      EXPECT_FALSE(exists("u/theirs.tmp"));
    }
  }
}

}  // namespace
