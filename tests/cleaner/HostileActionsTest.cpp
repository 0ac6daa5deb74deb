// File actions in folders that other users may change, and moves across file systems, on real
// trees: a file swapped in after its check is never removed or moved, a copy never gives
// anyone setuid rights, a FIFO never blocks a move, a name taken at the target keeps its file.
// Tests that mount a tmpfs do it in a child with a mount namespace of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "OneRow.h"
#include "WorkerFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FailureReason.h"
#include "cleaner/FileActions.h"
#include "cleaner/PrivateFolder.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using namespace cleaner;
using namespace onerow;
using workertest::readAll;
using workertest::writeAll;

#define NEEDS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount and to act as other users"

// The native folder of a one-row table's row.
std::string folderOf(const FoundFileTable& one) {
  return TreeOf(one, one.rows[0])->realPath(one.rows[0].dir);
}

// Rows the way a search makes them: one tree over the whole folder, shared by every row.
class Search {
 public:
  explicit Search(const fs::path& root) : root_(root), dirs_(std::make_shared<DirList>()) {
    CollectDirectories("C:\\", root.string(), *dirs_);
  }
  FoundFileTable row(const std::string& relative) const {
    const fs::path full = root_ / relative;
    for (std::uint32_t i = 0; i < dirs_->size(); ++i) {
      if (dirs_->realPath(i) != full.parent_path().string()) continue;
      struct stat st {};
      if (::lstat(full.c_str(), &st) != 0) break;
      return MakeFoundFile(dirs_, i, full.filename().string(), &st);
    }
    return {};
  }

 private:
  fs::path root_;
  std::shared_ptr<DirList> dirs_;
};

struct Ident {
  dev_t dev;
  ino_t ino;
};
Ident identOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return {st.st_dev, st.st_ino};
}

std::string exchange(const fs::path& a, const fs::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0
             ? ""
             : "exchange failed";
}

// In a child: a tmpfs "shared" (its root is where the private folder goes) with a folder "box"
// that everyone may write, and a second tmpfs "other" for moves across file systems.
std::string mountShared(const testsupport::TempTree& tree) {
  CHILD_STEP(childrun::PrivateMounts());
  fs::create_directories(tree.path("shared"));
  fs::create_directories(tree.path("other"));
  CHILD_STEP(childrun::MountTmpfs(tree.path("shared").string(), "mode=0755"));
  CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0755"));
  fs::create_directories(tree.path("shared/box"));
  ::chmod(tree.path("shared/box").c_str(), 0777);
  return {};
}

// A file swapped in for the listed one after its check, in a folder everyone may write:
// neither a delete nor a move (same or other file system) touches it, and the listed file
// stays too. The seam makes the swap happen at the worst moment every time.
TEST(HostileActions, FileSwappedInAfterTheCheckIsNeverRemovedOrMoved) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(mountShared(tree));
    const fs::path x = tree.path("shared/box/x.bak"), y = tree.path("shared/box/y.keep");
    for (const char* action : {"delete", "move here", "move across"}) {
      writeAll(x, "listed");
      writeAll(y, "never listed");
      const Ident listed = identOf(x), keep = identOf(y);
      const Search search(tree.path("shared"));
      const FoundFileTable row = search.row("box/x.bak");
      const std::function<void()> swap = [&] { exchange(x, y); };
      RowActionOptions options;
      options.afterCheck = &swap;
      TreeReach reach;
      const fs::path target =
          std::string(action) == "move here" ? tree.path("shared/moved") : tree.path("other");
      fs::create_directories(target);
      Folder to(target);
      const FileActionResult result = std::string(action) == "delete"
                                          ? DeleteRow(reach, row, options)
                                          : MoveRowInto(reach, row, to.fd(), "x.bak", options);
      CHILD_CHECK(result.error == FileActionError::Changed, action);
      CHILD_CHECK(identOf(x).ino == keep.ino && readAll(x) == "never listed", action);
      CHILD_CHECK(identOf(y).ino == listed.ino && readAll(y) == "listed", action);
      CHILD_CHECK(fs::is_empty(target), action);
      CHILD_CHECK(FailureReason(result, false) == "změnil se od hledání", action);
      fs::remove(x);
      fs::remove(y);
    }
    // Without a swap the detour deletes and moves the listed file and leaves no record.
    writeAll(x, "listed");
    TreeReach reach;
    CHILD_CHECK(DeleteRow(reach, Search(tree.path("shared")).row("box/x.bak")).ok(), "delete");
    CHILD_CHECK(!fs::exists(x), "deleted");
    writeAll(x, "listed");
    Folder other(tree.path("other"));
    CHILD_CHECK(
        MoveRowInto(reach, Search(tree.path("shared")).row("box/x.bak"), other.fd(), "x.bak").ok(),
        "move");
    CHILD_CHECK(readAll(tree.path("other/x.bak")) == "listed" && !fs::exists(x), "moved");
    CHILD_CHECK(fs::is_empty(tree.path("shared/.tarnwick95-0")), "private folder left clean");
    return {};
  });
}

// The same swap, by a racer that does not wait for a seam: over many rounds of deletes and
// moves across file systems, no never-listed file disappears.
TEST(HostileActions, RacerSwappingNamesNeverLosesAnUnlistedFile) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(mountShared(tree));
    const fs::path box = tree.path("shared/box");
    constexpr int kRounds = 300;
    for (int i = 0; i < kRounds; ++i) {
      writeAll(box / ("x" + std::to_string(i) + ".bak"), "listed");
      writeAll(box / ("y" + std::to_string(i) + ".keep"), "keep " + std::to_string(i));
    }
    // Every row is listed before the racer starts.
    const Search search(tree.path("shared"));
    std::vector<FoundFileTable> rows;
    for (int i = 0; i < kRounds; ++i)
      rows.push_back(search.row("box/x" + std::to_string(i) + ".bak"));
    std::atomic<int> current{0};
    std::atomic<bool> stop{false};
    std::thread racer([&] {
      while (!stop) {
        const int i = current;
        exchange(box / ("x" + std::to_string(i) + ".bak"),
                 box / ("y" + std::to_string(i) + ".keep"));
      }
    });
    Folder other(tree.path("other"));
    TreeReach reach;
    PrivateFolders folders;
    RowActionOptions options;
    options.privateFolders = &folders;
    int acted = 0, refused = 0;
    for (int i = 0; i < kRounds; ++i) {
      current = i;
      const FoundFileTable& row = rows[static_cast<std::size_t>(i)];
      const FileActionResult result =
          i % 2 ? DeleteRow(reach, row, options)
                : MoveRowInto(reach, row, other.fd(), "x" + std::to_string(i) + ".bak", options);
      (result.ok() ? acted : refused)++;
    }
    stop = true;
    racer.join();
    for (int i = 0; i < kRounds; ++i) {
      const std::string keep = "keep " + std::to_string(i);
      const bool there = readAll(box / ("y" + std::to_string(i) + ".keep")) == keep ||
                         readAll(box / ("x" + std::to_string(i) + ".bak")) == keep;
      CHILD_CHECK(there, "a never-listed file was lost in round " + std::to_string(i));
    }
    for (const auto& entry : fs::directory_iterator(tree.path("other")))
      CHILD_CHECK(readAll(entry.path()) == "listed", "an unlisted file was moved");
    CHILD_CHECK(acted > 0, "nothing was ever acted on");
    return {};
  });
}

// The old name taken while the wrong file was parked: it goes back under a free name beside,
// and the failure names it. A link or a foreign folder under the private folder's name is
// refused, and with no other place the file fails as "nelze bezpečně smazat", untouched.
TEST(HostileActions, TakenNamesAndPlantedPrivateFoldersNeverCostAFile) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(mountShared(tree));
    const fs::path x = tree.path("shared/box/x.bak"), y = tree.path("shared/box/y.keep");
    writeAll(x, "listed");
    writeAll(y, "never listed");
    const FoundFileTable row = Search(tree.path("shared")).row("box/x.bak");
    const std::function<void()> swapAndTake = [&] { exchange(x, y); };
    // Parked under a fresh name, the swapped-in file leaves "x.bak" free: taken now.
    const std::function<void()> takeName = [&] { writeAll(x, "taken meanwhile"); };
    RowActionOptions options;
    options.afterCheck = &swapAndTake;
    options.whileParked = &takeName;
    TreeReach reach;
    FileActionResult result = DeleteRow(reach, row, options);
    CHILD_CHECK(result.error == FileActionError::Changed, "swapped file refused");
    CHILD_CHECK(result.putBackAs == "x.bak.tarnwick95-1", "put back beside: " + result.putBackAs);
    CHILD_CHECK(readAll(tree.path("shared/box/x.bak.tarnwick95-1")) == "never listed", "kept");
    CHILD_CHECK(readAll(x) == "taken meanwhile" && readAll(y) == "listed", "others kept");
    CHILD_CHECK(FailureReason(result, false).find("x.bak.tarnwick95-1") != std::string::npos,
                "the reason names the new name");

    // Planted under the private folder's name: a link to a folder of root's, or another
    // user's folder. Nothing else on this mount is root's own and closed to others.
    fs::remove_all(tree.path("shared/.tarnwick95-0"));
    fs::create_directories(tree.path("shared/decoy"));
    ::chmod(tree.path("shared").c_str(), 0777);
    for (const char* planted : {"link", "foreign folder"}) {
      if (std::string(planted) == "link") {
        fs::create_directory_symlink(tree.path("shared/decoy"), tree.path("shared/.tarnwick95-0"));
      } else {
        fs::create_directories(tree.path("shared/.tarnwick95-0"));
        ::chown(tree.path("shared/.tarnwick95-0").c_str(), childrun::kOther, childrun::kOther);
        // Closed to everyone else, as a private folder is: only its owner gives it away.
        ::chmod(tree.path("shared/.tarnwick95-0").c_str(), 0700);
      }
      writeAll(tree.path("shared/box/z.bak"), "listed");
      TreeReach again;
      const FileActionResult refused =
          DeleteRow(again, Search(tree.path("shared")).row("box/z.bak"));
      CHILD_CHECK(refused.error == FileActionError::NoSafePlace, planted);
      CHILD_CHECK(FailureReason(refused, false) == "nelze bezpečně smazat", planted);
      CHILD_CHECK(readAll(tree.path("shared/box/z.bak")) == "listed", planted);
      CHILD_CHECK(fs::is_empty(tree.path("shared/decoy")), planted);
      fs::remove(tree.path("shared/.tarnwick95-0"));
    }
    return {};
  });
}

// A read-only file whose move fails while it is parked, its name taken meanwhile: it goes back
// beside its name, and its read-only bit, cleared for the move, comes back with it.
TEST(HostileActions, FailedMoveOfAParkedFileKeepsTheReadOnlyBitUnderItsNewName) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(mountShared(tree));
    const fs::path listed = tree.path("shared/box/ro.txt");
    writeAll(listed, "protected");
    ::chmod(listed.c_str(), 0444);
    fs::create_directories(tree.path("target"));
    // The target gains the name (the move fails) and so does the old place.
    const std::function<void()> takeNames = [&] {
      writeAll(tree.path("target/ro.txt"), "there first");
      writeAll(listed, "theirs");
    };
    platform::fake::FakePlatform fake;
    platform::Platform services = fake.services();
    core::Settings settings;
    settings.destroyReadOnlyAttribute = true;
    settings.skipUndeletableFiles = true;
    workertest::RecordingProgress progress;
    workertest::RecordingWindows windows;
    FileRunContext context{services, settings, progress, windows};
    context.whileParked = &takeNames;
    const RunOutcome outcome =
        MoveUp(context, Search(tree.path("shared")).row("box/ro.txt"), tree.path("target"));
    CHILD_CHECK(outcome.failures.size() == 1, "the move did not fail");
    const fs::path beside = tree.path("shared/box/ro.txt.tarnwick95-1");
    CHILD_CHECK(readAll(beside) == "protected", "not put back beside its name");
    struct stat st {};
    ::stat(beside.c_str(), &st);
    CHILD_CHECK((st.st_mode & 07777) == 0444, "mode " + std::to_string(st.st_mode & 07777));
    return {};
  });
}

// A run killed while a file was parked: the next run that uses the private folder puts it back
// (beside its name when that is taken now) and reports it.
TEST(HostileActions, NextRunPutsBackWhatAnInterruptedRunLeftParked) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(mountShared(tree));
    writeAll(tree.path("shared/box/a.bak"), "parked a");
    writeAll(tree.path("shared/box/b.bak"), "parked b");
    writeAll(tree.path("shared/box/new\nline.bak"), "parked with a line break in its name");
    writeAll(tree.path("shared/box/c.bak"), "listed");
    writeAll(tree.path("shared/box/d.bak"), "in progress");
    const Search search(tree.path("shared"));
    const FoundFileTable c = search.row("box/c.bak");
    // Another run of the user, still at work on d.bak: its locked record is not a leftover.
    PrivateFolders running;
    Folder box(tree.path("shared/box"));
    int error = 0;
    const int runningFd = running.forFolder(box.fd(), error);
    std::string parkedD;
    UniqueFd lockD;
    CHILD_CHECK(ParkEntry(runningFd, box.fd(),
                          {folderOf(c), TreeOf(c, c.rows[0])->identity(c.rows[0].dir), "d.bak"},
                          parkedD, lockD) == 0,
                "d parked");
    {
      // What a run does up to the moment it is killed.
      PrivateFolders folders;
      const int privateFd = folders.forFolder(box.fd(), error);
      CHILD_CHECK(privateFd >= 0, "private folder");
      for (const char* name : {"a.bak", "b.bak", "new\nline.bak"}) {
        std::string parked;
        const ParkedPlace place{folderOf(c), TreeOf(c, c.rows[0])->identity(c.rows[0].dir), name};
        UniqueFd lock;  // closed at once, as when the run is killed
        CHILD_CHECK(ParkEntry(privateFd, box.fd(), place, parked, lock) == 0, name);
      }
    }
    writeAll(tree.path("shared/box/b.bak"), "new b");
    // Left by an earlier version, whose records end their fields with line breaks.
    const FileIdentity boxIdentity = TreeOf(c, c.rows[0])->identity(c.rows[0].dir);
    writeAll(tree.path("shared/.tarnwick95-0/old"), "parked by an earlier version");
    writeAll(tree.path("shared/.tarnwick95-0/old.place"),
             folderOf(c) + "\n" + std::to_string(boxIdentity.device) + "\n" +
                 std::to_string(boxIdentity.inode) + "\nold.bak\n");

    platform::fake::FakePlatform fake;
    platform::Platform services = fake.services();
    core::Settings settings;
    settings.skipUndeletableFiles = true;
    workertest::RecordingProgress progress;
    workertest::RecordingWindows windows;
    FileRunContext context{services, settings, progress, windows};
    const RunOutcome outcome = CleanUp(context, c);
    CHILD_CHECK(outcome.failures.empty(), "the run's own file");
    CHILD_CHECK(!fs::exists(tree.path("shared/box/c.bak")), "deleted");
    CHILD_CHECK(readAll(tree.path("shared/box/a.bak")) == "parked a", "a put back");
    CHILD_CHECK(readAll(tree.path("shared/box/b.bak")) == "new b", "b's new file kept");
    CHILD_CHECK(readAll(tree.path("shared/box/b.bak.tarnwick95-1")) == "parked b", "b beside");
    CHILD_CHECK(
        readAll(tree.path("shared/box/new\nline.bak")) == "parked with a line break in its name",
        "a name with a line break put back");
    CHILD_CHECK(readAll(tree.path("shared/box/old.bak")) == "parked by an earlier version",
                "an earlier version's record read");
    std::vector<std::string> expected{tree.path("shared/box/a.bak").string(),
                                      tree.path("shared/box/old.bak").string(),
                                      tree.path("shared/box/b.bak.tarnwick95-1").string(),
                                      tree.path("shared/box/new\nline.bak").string()};
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> reported = outcome.leftovers;
    std::sort(reported.begin(), reported.end());
    CHILD_CHECK(reported == expected, "reported");
    // The window's user sees them too: one information box naming both places.
    const auto told = std::count_if(
        fake.boxes.shown.begin(), fake.boxes.shown.end(),
        [&](const platform::fake::RecordedBox& box) {
          return std::all_of(expected.begin(), expected.end(), [&](const std::string& place) {
            return box.text.find(place) != std::string::npos;
          });
        });
    CHILD_CHECK(told == 1, "one box names the files put back");
    CHILD_CHECK(!fs::exists(tree.path("shared/box/d.bak")), "the other run's entry stays parked");
    CHILD_CHECK(PutBackParked(runningFd, parkedD, box.fd(), "d.bak") == "d.bak", "d back");
    lockD.reset();
    CHILD_CHECK(fs::is_empty(tree.path("shared/.tarnwick95-0")), "records gone");
    return {};
  });
}

// A copy made by a move across file systems never carries setuid, setgid or sticky bits. Root's
// copy keeps the source's owner and group (an attacker's setuid file never becomes root's);
// an ordinary user's copy is the user's, with the bits the umask allows.
TEST(HostileActions, CopyAcrossFileSystemsNeverGivesSetuidRights) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  ::chmod(tree.root().c_str(), 0755);
  const struct {
    const char* name;
    mode_t mode;
    mode_t asRoot;
    mode_t asUser;  // umask 027
  } cases[] = {
      {"setuid", 04755, 0755, 0750},
      {"setgid", 02755, 0755, 0750},
      {"sticky", 01644, 0644, 0640},
      {"open", 0666, 0666, 0640},
  };
  for (const bool asRoot : {true, false}) {
    SCOPED_TRACE(asRoot ? "as root" : "as an ordinary user");
    const fs::path from = tree.path(asRoot ? "root-src" : "user-src");
    fs::create_directories(from);
    if (!asRoot) ::chown(from.c_str(), childrun::kUser, childrun::kUser);
    for (const auto& c : cases) {
      writeAll(from / c.name, "#!/bin/sh\n");
      ::chown((from / c.name).c_str(), childrun::kOther, childrun::kOther + 1);
      ::chmod((from / c.name).c_str(), c.mode);
    }
    const Search search(tree.root());
    EXPECT_CHILD_PASSES([&]() -> std::string {
      CHILD_STEP(childrun::PrivateMounts());
      fs::create_directories(tree.path("other"));
      CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0777"));
      if (!asRoot) {
        CHILD_STEP(childrun::BecomeUser(childrun::kUser));
        ::umask(027);
      }
      Folder to(tree.path("other"));
      TreeReach reach;
      for (const auto& c : cases) {
        const FoundFileTable row = search.row(from.filename().string() + "/" + c.name);
        const FileActionResult result = MoveRowInto(reach, row, to.fd(), c.name);
        CHILD_CHECK(result.ok(), std::string(c.name) + ": " + FailureReason(result, true));
        struct stat st {};
        CHILD_CHECK(::lstat(tree.path(std::string("other/") + c.name).c_str(), &st) == 0, c.name);
        const uid_t owner = asRoot ? childrun::kOther : childrun::kUser;
        const gid_t group = asRoot ? childrun::kOther + 1 : childrun::kUser;
        CHILD_CHECK(st.st_uid == owner && st.st_gid == group, c.name);
        CHILD_CHECK((st.st_mode & 07777) == (asRoot ? c.asRoot : c.asUser), c.name);
        CHILD_CHECK(!fs::exists(from / c.name), c.name);
      }
      return {};
    });
  }
}

// A FIFO swapped in for the file after its check: the copy neither blocks in open() nor reads
// from it; the watchdog of the child fails the test instead of hanging.
TEST(HostileActions, FifoSwappedInNeverBlocksAMoveAcrossFileSystems) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  writeAll(tree.path("src/x.bin"), "listed");
  const Search search(tree.root());
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("other"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0755"));
    const std::function<void()> fifo = [&] {
      fs::rename(tree.path("src/x.bin"), tree.path("src/listed.bin"));
      ::mkfifo(tree.path("src/x.bin").c_str(), 0644);
    };
    RowActionOptions options;
    options.afterCheck = &fifo;
    Folder to(tree.path("other"));
    TreeReach reach;
    const FileActionResult result =
        MoveRowInto(reach, search.row("src/x.bin"), to.fd(), "x.bin", options);
    CHILD_CHECK(result.error == FileActionError::Changed, FailureReason(result, true));
    CHILD_CHECK(fs::is_fifo(tree.path("src/x.bin")), "the FIFO stays");
    CHILD_CHECK(fs::is_empty(tree.path("other")), "nothing copied");
    return {};
  });
}

// A file written to while a move to another file system copies it (the same file, grown or
// rewritten in place) is never removed: the copy would lack what was written, so the move fails
// as changed, the source keeps every byte and no copy stays behind.
TEST(HostileActions, SourceWrittenDuringACopyIsNeverRemoved) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("other"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0755"));
    const struct {
      const char* name;
      std::function<void(const fs::path&)> write;
      const char* after;
    } cases[] = {
        {"grown.log", [](const fs::path& p) { writeAll(p, "before+after"); }, "before+after"},
        {"rewritten.log",
         [](const fs::path& p) {
           const int fd = ::open(p.c_str(), O_WRONLY);
           (void)!::pwrite(fd, "AFTER!", 6, 0);
           ::close(fd);
         },
         "AFTER!"},
    };
    Folder to(tree.path("other"));
    for (const auto& c : cases) {
      const fs::path source = tree.path(std::string("src/") + c.name);
      writeAll(source, "before");
      // An old date, so that even a write in the same clock tick as the copy changes it.
      const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      ::utimensat(AT_FDCWD, source.c_str(), old, 0);
      const Ident before = identOf(source);
      const std::function<void()> write = [&] { c.write(source); };
      RowActionOptions options;
      options.afterCopy = &write;
      TreeReach reach;
      const FileActionResult result = MoveRowInto(
          reach, Search(tree.root()).row(std::string("src/") + c.name), to.fd(), c.name, options);
      CHILD_CHECK(result.error == FileActionError::Changed, c.name);
      CHILD_CHECK(readAll(source) == c.after, c.name);
      CHILD_CHECK(identOf(source).ino == before.ino, c.name);
      CHILD_CHECK(fs::is_empty(tree.path("other")), std::string(c.name) + ": no copy stays");
    }
    return {};
  });
}

// A move target that others may write (a group's shared folder): whatever another user puts
// under the copy's temporary name while it is made, no file of the user is lost and nobody's
// file changes owner. A planted file placed instead of the copy keeps the source where it was;
// a hard link to someone's file planted for root's copy of a link keeps that file's owner.
TEST(HostileActions, TemporaryNameSwappedInASharedTargetCostsNothing) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("other"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0777"));
    writeAll(tree.path("other/.victim"), "root's");
    writeAll(tree.path("src/data.bin"), "the user's data");
    fs::create_directories(tree.path("src"));
    ::symlink("/etc/hostname", tree.path("src/their.lnk").c_str());
    ::lchown(tree.path("src/their.lnk").c_str(), childrun::kOther, childrun::kOther);
    const Search search(tree.root());
    Folder to(tree.path("other"));
    for (const char* name : {"data.bin", "their.lnk"}) {
      // What the other user does: their own file, or a hard link to root's file, in place of
      // the temporary copy.
      const std::function<void()> swap = [&] {
        for (const auto& entry : fs::directory_iterator(tree.path("other"))) {
          const std::string entryName = entry.path().filename().string();
          if (entryName.rfind(std::string(".") + name + ".tw95-move-", 0) != 0) continue;
          const fs::path planted = tree.path("other/planted");
          if (std::string(name) == "data.bin") {
            writeAll(planted, "theirs");
            ::chown(planted.c_str(), childrun::kOther, childrun::kOther);
          } else {
            ::link(tree.path("other/.victim").c_str(), planted.c_str());
          }
          ::rename(planted.c_str(), entry.path().c_str());
          return;
        }
      };
      RowActionOptions options;
      options.whileCopying = &swap;
      TreeReach reach;
      const FileActionResult result =
          MoveRowInto(reach, search.row(std::string("src/") + name), to.fd(), name, options);
      CHILD_CHECK(!result.ok(), std::string(name) + ": moved though the copy was swapped");
      CHILD_CHECK(fs::exists(fs::symlink_status(tree.path("src") / name)),
                  std::string(name) + ": the source is gone");
      struct stat victim {};
      ::stat(tree.path("other/.victim").c_str(), &victim);
      CHILD_CHECK(victim.st_uid == 0 && victim.st_gid == 0,
                  std::string(name) + ": root's file changed owner");
    }
    CHILD_CHECK(readAll(tree.path("src/data.bin")) == "the user's data", "data changed");
    // Left alone, root's copy of the link is made and keeps its owner.
    TreeReach reach;
    CHILD_CHECK(MoveRowInto(reach, search.row("src/their.lnk"), to.fd(), "their.lnk").ok(),
                "the link was not moved");
    struct stat moved {};
    ::lstat(tree.path("other/their.lnk").c_str(), &moved);
    CHILD_CHECK(S_ISLNK(moved.st_mode) && moved.st_uid == childrun::kOther, "link's owner");
    return {};
  });
}

// A sparse file (anyone may make one of exabytes on a tmpfs) is moved as the data it holds:
// its holes are not written out, so it neither fills the target nor takes the age of reading
// zeros, and the copy reads the same and stays sparse.
TEST(HostileActions, SparseFileIsMovedWithoutWritingItsHoles) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("src"));
    fs::create_directories(tree.path("other"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("src").string(), "mode=0755"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0755,size=1m"));
    constexpr off_t kSize = off_t{1} << 40;  // 1 TiB, two short pieces of data in it
    const fs::path source = tree.path("src/huge.img");
    {
      const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0644);
      CHILD_CHECK(fd >= 0 && ::ftruncate(fd, kSize) == 0, "sparse file");
      (void)!::pwrite(fd, "head", 4, 0);
      (void)!::pwrite(fd, "tail", 4, kSize - 4);
      ::close(fd);
    }
    Folder to(tree.path("other"));
    TreeReach reach;
    const FileActionResult result =
        MoveRowInto(reach, Search(tree.path("src")).row("huge.img"), to.fd(), "huge.img");
    CHILD_CHECK(result.ok(), FailureReason(result, true));
    CHILD_CHECK(!fs::exists(source), "source stays");
    const fs::path copy = tree.path("other/huge.img");
    struct stat st {};
    CHILD_CHECK(::stat(copy.c_str(), &st) == 0 && st.st_size == kSize, "size");
    CHILD_CHECK(st.st_blocks * 512 <= 64 * 1024, "holes were written out");
    char head[5] = {}, middle[5] = {1, 1, 1, 1}, tail[5] = {};
    const int fd = ::open(copy.c_str(), O_RDONLY);
    (void)!::pread(fd, head, 4, 0);
    (void)!::pread(fd, middle, 4, kSize / 2);
    (void)!::pread(fd, tail, 4, kSize - 4);
    ::close(fd);
    CHILD_CHECK(std::string(head) == "head" && std::string(tail) == "tail", "data");
    CHILD_CHECK(std::string(middle, 4) == std::string(4, '\0'), "hole");
    return {};
  });
}

// A target on another mount of the same file system (a bind mount): the rename is refused
// across mounts, so the file is copied; the copy, a new file of the same device, counts as
// the moved file and the move as done.
TEST(HostileActions, MoveToABindMountOfTheSameFileSystemSucceeds) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("elsewhere"));
    fs::create_directories(tree.path("bound"));
    if (::mount(tree.path("elsewhere").c_str(), tree.path("bound").c_str(), nullptr, MS_BIND,
                nullptr) != 0)
      return "SKIP: bind mount refused";
    writeAll(tree.path("src/a.txt"), "moved");
    Folder to(tree.path("bound"));
    TreeReach reach;
    const FileActionResult result =
        MoveRowInto(reach, Search(tree.root()).row("src/a.txt"), to.fd(), "a.txt");
    CHILD_CHECK(result.ok(), FailureReason(result, true));
    CHILD_CHECK(readAll(tree.path("bound/a.txt")) == "moved", "copy");
    CHILD_CHECK(!fs::exists(tree.path("src/a.txt")), "source stays");
    return {};
  });
}

// A target on the same file system that others may write: another user who takes the moved
// file away there and puts one of their own under its name never gets theirs into the user's
// folder; the move fails and the user's file stays where it was taken to.
TEST(HostileActions, FilePlantedInASharedTargetNeverComesBackAsTheSource) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  writeAll(tree.path("src/a.txt"), "the user's");
  fs::create_directories(tree.path("shared"));
  ::chmod(tree.path("shared").c_str(), 0777);
  const std::function<void()> plant = [&] {
    fs::rename(tree.path("shared/a.txt"), tree.path("shared/taken"));
    writeAll(tree.path("shared/a.txt"), "theirs");
    ::chown(tree.path("shared/a.txt").c_str(), childrun::kOther, childrun::kOther);
  };
  RowActionOptions options;
  options.afterMove = &plant;
  Folder to(tree.path("shared"));
  TreeReach reach;
  const FileActionResult result =
      MoveRowInto(reach, Search(tree.root()).row("src/a.txt"), to.fd(), "a.txt", options);
  EXPECT_EQ(result.error, FileActionError::Changed);
  EXPECT_FALSE(fs::exists(tree.path("src/a.txt")));
  EXPECT_EQ(readAll(tree.path("shared/a.txt")), "theirs");
  EXPECT_EQ(readAll(tree.path("shared/taken")), "the user's");
}

// A target that gains the name between the check and the rename keeps its file, on the same
// file system and on another; a copy that fails (a full disk) leaves no temporary file.
TEST(HostileActions, MoveNeverReplacesANameTakenAfterTheCheckNorLeavesAHalfCopy) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("other"));
    fs::create_directories(tree.path("full"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("other").string(), "mode=0755"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("full").string(), "mode=0755,size=64k"));
    fs::create_directories(tree.path("here"));
    for (const char* target : {"here", "other"}) {
      writeAll(tree.path("src/a.txt"), "mine");
      const fs::path taken = tree.path(target) / "a.txt";
      const std::function<void()> take = [&] { writeAll(taken, "theirs"); };
      RowActionOptions options;
      options.afterCheck = &take;
      Folder to(tree.path(target));
      TreeReach reach;
      const FileActionResult result =
          MoveRowInto(reach, Search(tree.root()).row("src/a.txt"), to.fd(), "a.txt", options);
      CHILD_CHECK(result.error == FileActionError::AlreadyExists, target);
      CHILD_CHECK(FailureReason(result, true) == "v cílové složce už soubor toho jména je", target);
      CHILD_CHECK(readAll(taken) == "theirs" && readAll(tree.path("src/a.txt")) == "mine", target);
      CHILD_CHECK(std::distance(fs::directory_iterator(tree.path(target)), {}) == 1, target);
    }
    writeAll(tree.path("src/big.bin"), std::string(1 << 20, 'b'));
    Folder full(tree.path("full"));
    TreeReach reach;
    const FileActionResult result =
        MoveRowInto(reach, Search(tree.root()).row("src/big.bin"), full.fd(), "big.bin");
    CHILD_CHECK(result.error == FileActionError::System, "full disk");
    CHILD_CHECK(FailureReason(result, true) == "na disku není místo", FailureReason(result, true));
    CHILD_CHECK(fs::is_empty(tree.path("full")), "no temporary file left");
    CHILD_CHECK(fs::file_size(tree.path("src/big.bin")) == 1u << 20, "source kept");
    return {};
  });
}

// A file on a file system mounted read-only fails with that reason and stays.
TEST(HostileActions, ReadOnlyFileSystemIsTheReason) {
  NEEDS_ROOT();
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    fs::create_directories(tree.path("ro"));
    CHILD_STEP(childrun::MountTmpfs(tree.path("ro").string(), "mode=0755"));
    writeAll(tree.path("ro/x.tmp"), "kept");
    const FoundFileTable row = Search(tree.path("ro")).row("x.tmp");
    if (::mount(nullptr, tree.path("ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return "SKIP: remounting read-only refused";
    TreeReach reach;
    const FileActionResult result = DeleteRow(reach, row);
    CHILD_CHECK(FailureReason(result, false) == "systém souborů je jen pro čtení",
                FailureReason(result, false));
    CHILD_CHECK(readAll(tree.path("ro/x.tmp")) == "kept", "kept");
    return {};
  });
}

}  // namespace
