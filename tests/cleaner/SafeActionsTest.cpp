// Searches and file actions on a shared machine: what another user can change in a shared
// folder between the search and the action never makes the program act on something it did
// not list. Tests that hand a file or link to another user need root (chown).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "OneRow.h"
#include "StandardCleanFixture.h"
#include "WorkerFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileActions.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/FoundFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace cleaner;
using namespace onerow;
using workertest::readAll;
using workertest::writeAll;

// Any uid other than the test's own serves here. chown to it makes a link or folder belong to
// another user.
constexpr uid_t kOtherUser = 54321;

// Skips the test unless the effective uid is 0, because chown and lchown to another uid need it.
#define NEEDS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user"

// lstat gives the identity of the path itself, not of what a link points to. If lstat fails, the
// zeroed stat yields device and inode 0.
FileIdentity identityOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Two identities are equal when both device and inode match. No other field counts.
bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

// Swaps two names back and forth (an atomic exchange) until stopped.
class Swapper {
 public:
  // The thread starts during construction and renames in a tight loop. The result of the exchange
  // is ignored, so swaps_ counts attempts, not exchanges that succeeded.
  Swapper(const fs::path& a, const fs::path& b)
      : thread_([this, a, b] {
          while (!stop_) {
            ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
            ++swaps_;
          }
        }) {}
  // Setting stop_ before join ends the loop. The race lasts exactly as long as the Swapper lives,
  // which is why each test scopes it in its own block.
  ~Swapper() {
    stop_ = true;
    thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  // Both flags are atomic because the loop thread and the test thread each touch them.
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  // Declared last, so stop_ and swaps_ are constructed before the thread that reads them starts.
  std::thread thread_;
};

// "victim" is a folder to empty; "planted" is another user's link to "precious", which a
// second thread keeps swapping in under the name "victim".
class SwapRace : public ::testing::Test {
 protected:
  // The junk files differ in size, 1 in victim and 2 in precious. The size of a listed file
  // therefore shows which folder was actually read.
  void SetUp() override {
    tree.file("victim/junk.tmp", 1);
    tree.file("precious/junk.tmp", 2);
    tree.symlink("planted", tree.path("precious"));
    ASSERT_EQ(::lchown(tree.path("planted").c_str(), kOtherUser, kOtherUser), 0);
  }
  testsupport::TempTree tree;
};

TEST_F(SwapRace, FolderToEmptySwappedForAForeignLinkIsNeverWalked) {
  NEEDS_ROOT();
  const FileIdentity precious = identityOf(tree.path("precious"));
  const MaskSet everyFile({"*.*"}, {});
  int walked = 0, refused = 0;
  {
    Swapper swapper(tree.path("victim"), tree.path("planted"));
    // A few thousand rounds, and on until both outcomes were seen (a busy machine may hold
    // the swapping thread back for a while).
    for (int round = 0; round < 3000 || ((walked == 0 || refused == 0) && round < 100000);
         ++round) {
      DirList dirs;
      std::vector<ListedFile> listed;
      WalkOptions options;
      // With ownedOnly set and owner set to the test's own uid, each walk is expected to end in
      // one of two ways. Either it collects nothing, or it reads the real victim folder. It never
      // goes through planted, which belongs to kOtherUser.
      options.trustedRoot = true;
      options.ownedOnly = true;
      options.owner = geteuid();
      options.listMasks = &everyFile;
      options.listed = &listed;
      CollectDirectories("T:\\victim\\", tree.path("victim").string(), dirs, options);
      // Collecting no folder at all counts as the refused outcome.
      if (dirs.empty()) {
        ++refused;
        continue;
      }
      ++walked;
      // A walked root must never carry the identity of precious. Its single listed file must be
      // victim's size-1 junk.tmp.
      ASSERT_FALSE(dirs.identity(0) == precious) << "round " << round;
      ASSERT_EQ(listed.size(), 1u);
      ASSERT_EQ(listed[0].size, 1) << "a file of the linked folder was listed";
    }
  }
  // Both outcomes happened, so the race was really run.
  EXPECT_GT(walked, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(SwapRace, DeleteNeverActsThroughAFolderSwappedForALink) {
  NEEDS_ROOT();
  auto dirs = std::make_shared<DirList>();
  // The tree is listed once, before the race starts, so the victim index and its folder identity
  // are those of the real folder.
  CollectDirectories("T:\\", tree.root().string(), *dirs);
  std::uint32_t victim = 0;
  for (std::uint32_t i = 0; i < dirs->size(); ++i)
    if (dirs->realPath(i) == tree.path("victim").string()) victim = i;
  // Index 0 is the tree root, so 0 also serves as the value for not found.
  ASSERT_NE(victim, 0u);

  TreeReach reach;
  int deleted = 0;
  {
    Swapper swapper(tree.path("victim"), tree.path("planted"));
    for (int round = 0; round < 3000; ++round) {
      // A fresh file in the victim each round, and one of the same name in the folder the
      // link points to; the row is the victim's.
      const std::string name = "f" + std::to_string(round) + ".tmp";
      const fs::path real =
          fs::exists(tree.path("victim/junk.tmp")) ? tree.path("victim") : tree.path("planted");
      writeAll(tree.path("precious") / name, "keep");
      // canonical resolves the name at this moment. The file may therefore be created in the real
      // victim folder or, through the swapped-in link, in precious.
      const int dirFd = ::open(fs::canonical(real).c_str(), O_RDONLY | O_DIRECTORY);
      ASSERT_GE(dirFd, 0);
      ::close(::openat(dirFd, name.c_str(), O_CREAT | O_WRONLY, 0644));
      struct stat st {};
      ASSERT_EQ(::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0);
      ::close(dirFd);
      // The row always names the victim folder from the listing made before the race, and carries
      // the identity of the file just created. Only the deletes that succeed are counted.
      if (DeleteRow(reach, MakeFoundFile(dirs, victim, name, &st)).ok()) ++deleted;
    }
  }
  // At least one delete must succeed, and no keep file in precious may be removed or changed.
  EXPECT_GT(deleted, 0);
  for (int round = 0; round < 3000; ++round)
    ASSERT_EQ(readAll(tree.path("precious/f" + std::to_string(round) + ".tmp")), "keep");
}

using Replaced = workertest::WorkerTest;

TEST_F(Replaced, FileOrFolderReplacedAfterTheListingIsReportedAndKept) {
  struct Case {
    const char* what;
    void (*replace)(const testsupport::TempTree&);
  } cases[] = {
      {"file",
       [](const testsupport::TempTree& t) {
         writeAll(t.path("a/new.tmp"), "replacement");
         fs::rename(t.path("a/new.tmp"), t.path("a/x.tmp"));
       }},
      {"folder",
       [](const testsupport::TempTree& t) {
         fs::rename(t.path("a"), t.path("listed-a"));
         writeAll(t.path("a/x.tmp"), "replacement");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both folders are cleared, so each case starts from a freshly written a/x.tmp.
    fs::remove_all(tree.path("a"));
    fs::remove_all(tree.path("listed-a"));
    writeAll(tree.path("a/x.tmp"), "listed");
    FoundFileTable runList = runListOf({"a/x.tmp"});
    // The replacement happens after the run list recorded the listed file, so the file found at
    // the action differs from the one listed.
    c.replace(tree);
    fake.boxes.shown.clear();
    // Answers for the boxes the run shows. The run must show exactly one box with the delete-error
    // caption and report the display path as a failure.
    fake.boxes.answers = {platform::IDIGNORE, platform::IDNO};

    RunOutcome outcome = CleanUp(context, runList);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"c:\\a\\x.tmp"});
    EXPECT_EQ(boxesCaptioned("Chyba při mazání souboru"), 1);
    EXPECT_EQ(readAll(tree.path("a/x.tmp")), "replacement");
  }
  // After the folder case, the listed file moved aside into listed-a is still there with its
  // content.
  EXPECT_EQ(readAll(tree.path("listed-a/x.tmp")), "listed");
}

TEST_F(Replaced, RowWithoutIdentityIsNeverActedOn) {
  writeAll(tree.path("x.tmp"), "data");
  FoundFileTable row = rowFor("x.tmp");
  // A row of type 0 has no identity, as the rows built without metadata in the row-identity tests
  // show.
  row.rows[0].type = 0;  // as when the search could not read the file's metadata
  // Even with skipUndeletableFiles set, the row is counted as a failure and its file keeps its
  // data.
  settings.skipUndeletableFiles = true;
  RunOutcome outcome = CleanUp(context, row);
  EXPECT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(readAll(tree.path("x.tmp")), "data");
}

// A folder on another file system than the temporary trees, when this machine has one.
std::string otherFileSystem(const fs::path& than) {
  struct stat a {
  }, b{};
  // An empty result means there is no second file system: either stat failed, or /dev/shm shares
  // the device of the temporary trees.
  if (::stat(than.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
    return {};
  char pattern[] = "/dev/shm/tarnwick-move-XXXXXX";
  // mkdtemp fills in the six X characters in place, so pattern becomes the name of the created
  // folder. On failure the empty string makes callers skip, as if there were no second file
  // system.
  return ::mkdtemp(pattern) ? pattern : "";
}

TEST_F(Replaced, MoveAcrossFileSystemsLeavesASourceReplacedDuringTheCopy) {
  const std::string other = otherFileSystem(tree.root());
  if (other.empty()) GTEST_SKIP() << "no second file system";
  writeAll(tree.path("a/x.tmp"), "listed");
  const FoundFileTable row = rowFor("a/x.tmp");
  // The target folder is passed as an O_PATH descriptor and closed only after the checks.
  const int target = ::open(other.c_str(), O_PATH | O_DIRECTORY);
  const std::function<void()> replace = [&] {
    writeAll(tree.path("a/new.tmp"), "replacement");
    fs::rename(tree.path("a/new.tmp"), tree.path("a/x.tmp"));
  };
  RowActionOptions options;
  // options holds only a pointer to replace, so replace must outlive the call to MoveRowInto.
  options.afterCopy = &replace;
  TreeReach reach;

  // A move across file systems copies first. The hook swaps in a new source after the copy, so the
  // move must report Changed, leave the new source in place and leave nothing in the target.
  EXPECT_EQ(MoveRowInto(reach, row, target, "x.tmp", options).error, FileActionError::Changed);
  EXPECT_EQ(readAll(tree.path("a/x.tmp")), "replacement");
  EXPECT_TRUE(fs::is_empty(other)) << "no copy and no temporary file stays behind";
  ::close(target);
  fs::remove_all(other);
}

TEST_F(Replaced, FailedMoveKeepsTheReadOnlyBit) {
  const std::string other = otherFileSystem(tree.root());
  settings.destroyReadOnlyAttribute = true;
  settings.skipUndeletableFiles = true;
  // Each target already holds an ro.tmp, so the move fails on a name that is taken. One target is
  // on the same file system and one, when available, on another.
  for (const std::string& target : {tree.path("taken").string(), other}) {
    if (target.empty()) continue;  // no second file system here
    SCOPED_TRACE(target);
    writeAll(fs::path(target) / "ro.tmp", "already there");
    writeAll(tree.path("ro.tmp"), "protected");
    ::chmod(tree.path("ro.tmp").c_str(), 0444);

    RunOutcome outcome = MoveUp(context, runListOf({"ro.tmp"}), target);
    EXPECT_EQ(outcome.failures.size(), 1u);
    EXPECT_EQ(readAll(tree.path("ro.tmp")), "protected");
    // Even with destroyReadOnlyAttribute set, the failed move must leave the source at exactly
    // 0444.
    EXPECT_EQ(fs::status(tree.path("ro.tmp")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(readAll(fs::path(target) / "ro.tmp"), "already there");
    fs::remove(tree.path("ro.tmp"));
  }
  if (!other.empty()) fs::remove_all(other);
}

TEST_F(Replaced, RefusedMoveTargetsShowTheirReasonAndMoveNothing) {
  writeAll(tree.path("a/x.tmp"), "data");
  tree.folder("elsewhere");
  tree.symlink("their-link", tree.path("elsewhere"));
  tree.folder("theirs");
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(::lchown(tree.path("their-link").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chown(tree.path("theirs").c_str(), kOtherUser, kOtherUser), 0);
  }
  struct Case {
    std::string target;
    const char* reason;
    bool needsRoot;
  } cases[] = {
      {"C:\\", "Do kořenového adresáře jednotky se soubory nepřesouvají:", false},
      {"/", "Do kořenového adresáře jednotky se soubory nepřesouvají:", false},
      {"C:\\their-link\\",
       "Cesta k adresáři pro přesun souborů vede přes symbolický odkaz "
       "jiného uživatele:",
       true},
      {"C:\\their-link\\new\\",
       "Cesta k adresáři pro přesun souborů vede přes symbolický "
       "odkaz jiného uživatele:",
       true},
      {"C:\\theirs\\", "Adresář pro přesun souborů patří jinému uživateli:", true},
  };
  for (const Case& c : cases) {
    // Cases that need a foreign owner run only as root, because the chown above happens only then.
    if (c.needsRoot && !root) continue;
    SCOPED_TRACE(c.target);
    FoundFileTable table = tableOf({"a/x.tmp"});
    std::vector<bool> selected{true};
    fake.boxes.shown.clear();
    ResultAction action = MoveSelected(context, table, selected, c.target);
    EXPECT_FALSE(action.ran);
    ASSERT_EQ(fake.boxes.shown.size(), 1u) << "refused before the question";
    // Only the text before the first carriage return is compared, since the path of the target
    // follows it. No question box may come before the refusal.
    EXPECT_EQ(fake.boxes.shown[0].text.substr(0, fake.boxes.shown[0].text.find('\r')), c.reason);
    EXPECT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(readAll(tree.path("a/x.tmp")), "data");
  }
  EXPECT_FALSE(fs::exists(tree.path("elsewhere/new")));

  // The folder the search went through is refused too (here the rows' tree root).
  auto dirs = std::make_shared<DirList>();
  CollectDirectories("C:\\a\\", tree.path("a").string(), *dirs);
  struct stat st {};
  ::lstat(tree.path("a/x.tmp").c_str(), &st);
  FoundFileTable table;
  table.addRow(dirs, 0, "x.tmp", &st);
  std::vector<bool> selected{true};
  fake.boxes.shown.clear();
  EXPECT_FALSE(MoveSelected(context, table, selected, "C:\\a\\").ran);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Do prohledávaného adresáře se soubory nepřesouvají:\r\nC:\\a\\");
}

using testsupport::StandardCleanTest;

TEST_F(StandardCleanTest, FoldersToEmptyAreReachedOnlyThroughTheUsersOwnLinks) {
  NEEDS_ROOT();
  file(t, "real-mine/a.tmp");
  file(t, "real-theirs/b.tmp");
  file(t, "owned-by-them/c.tmp");
  std::filesystem::create_directory_symlink(t + "/real-mine", t + "/my-link");
  std::filesystem::create_directory_symlink(t + "/real-theirs", t + "/their-link");
  ASSERT_EQ(::lchown((t + "/their-link").c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chown((t + "/owned-by-them").c_str(), kOtherUser, kOtherUser), 0);
  // The other standard locations are turned off, so all rows come from otherDirs.
  settings.cleanUpWinTempDir = false;
  settings.cleanUpRecycled = false;
  settings.cleanUpOthers = true;
  settings.otherDirs = "T:\\my-link\\;T:\\their-link\\;T:\\owned-by-them\\";

  auto result = run();
  std::vector<std::string> paths;
  for (const auto& row : result.table.rows) paths.push_back(cleaner::NativePath(result.table, row));
  // Of the three folders in otherDirs, only the one reached through the user's own link gives
  // rows. The folder behind the foreign link and the folder owned by kOtherUser give none.
  EXPECT_EQ(paths, std::vector<std::string>{t + "/real-mine/a.tmp"});
}

}  // namespace
