// Moving found files to the desktop's trash, on real trees: the trash tools list and restore
// what was trashed, a taken name gets another, a failed rename leaves no info file, a dry run
// makes nothing, and a planted trash folder (a link, not sticky, another user's) is refused
// with nothing written through it. Tests that mount a tmpfs do it in a child with a mount
// namespace of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>

#include "OneRow.h"
#include "WorkerFixture.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FailureReason.h"
#include "cleaner/FileActions.h"
#include "cleaner/TrashMove.h"
#include "platform/RecycleBins.h"
#include "support/ChildRun.h"
#include "support/TempTree.h"
#include "support/TrashCli.h"

namespace {

namespace fs = std::filesystem;
using namespace cleaner;
using namespace onerow;
using workertest::readAll;
using workertest::writeAll;

// The one row of the file at `path`, from a search of its folder.
FoundFileTable rowOf(const fs::path& path) {
  auto dirs = std::make_shared<DirList>();
  CollectDirectories("C:\\", path.parent_path().string(), *dirs);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return MakeFoundFile(dirs, 0, path.filename().string(), &st);
}

FileActionResult trash(const FoundFileTable& one, TrashFolders& trashes,
                       const RowActionOptions& options = {}) {
  TreeReach reach;
  return TrashRow(reach, one, RowOf(one), trashes, options);
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(TrashInfo, PathIsPercentEncodedAndTheDateIsLocalTime) {
  const struct {
    const char* path;
    const char* encoded;
  } cases[] = {
      {"/home/u/a.txt", "/home/u/a.txt"},
      {"/x y/50%-off_~.bak", "/x%20y/50%25-off_~.bak"},
      {"/\xc4\x8d/+#?&=\n", "/%C4%8D/%2B%23%3F%26%3D%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncodedPath(c.path), c.encoded) << c.path;

  const std::time_t when = 1700000000;
  struct tm local {};
  ::localtime_r(&when, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  EXPECT_EQ(TrashInfoText("/a b", when),
            std::string("[Trash Info]\nPath=/a%20b\nDeletionDate=") + date + "\n");
}

TEST(TrashInfo, HomeTrashHonoursTheDataFolder) {
  const struct {
    const char* home;
    const char* dataHome;
    const char* trash;
  } cases[] = {
      {"/home/u", nullptr, "/home/u/.local/share/Trash"},
      {"/home/u/", "", "/home/u/.local/share/Trash"},
      {"/home/u", "relative/data", "/home/u/.local/share/Trash"},
      {"/home/u", "/data/u/", "/data/u/Trash"},
      {"", "/data/u", "/data/u/Trash"},
      {"", nullptr, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::HomeRecycleBin(c.home, c.dataHome), c.trash)
        << c.home << " " << (c.dataHome ? c.dataHome : "(unset)");
}

// A work folder and the user's data folder, whose trash the trash tools see through HOME
// and XDG_DATA_HOME.
class HomeTrash : public ::testing::Test {
 protected:
  testsupport::TempTree tree;
  const std::string home = tree.folder("home").string();
  const std::string data = tree.folder("data").string();
  const fs::path bin = tree.path("data/Trash");
  TrashFolders trashes{bin.string(), true};
};

TEST_F(HomeTrash, TrashedFileIsListedAndRestoredByteIdenticalByTheTrashTools) {
  NEEDS_TRASH_CLI();
  const fs::path file = tree.path("work/50% off \xc4\x8d.bak");
  const std::string content("binary\0\xff\n tail", 14);
  writeAll(file, content);
  ::chmod(file.c_str(), 0440);  // read-only: it goes as it is and comes back so

  const FileActionResult result = trash(rowOf(file), trashes);
  ASSERT_TRUE(result.ok()) << FailureReason(result, true);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(namesIn(bin / "files"), std::vector<std::string>{file.filename().string()});
  EXPECT_EQ(namesIn(bin / "info"),
            std::vector<std::string>{file.filename().string() + ".trashinfo"});
  for (const char* folder : {"", "/files", "/info"})
    EXPECT_EQ(modeOf(bin.string() + folder), 0700u) << folder;
  const std::string info = readAll(bin / "info" / (file.filename().string() + ".trashinfo"));
  EXPECT_TRUE(std::regex_search(
      info, std::regex("^\\[Trash Info\\]\nPath=.*/work/50%25%20off%20%C4%8D\\.bak\n"
                       "DeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n$")))
      << info;

  EXPECT_NE(trashcli::List(home, data).find(file.string()), std::string::npos)
      << trashcli::List(home, data);
  const std::string restored = trashcli::Restore(home, data, file.string());
  EXPECT_EQ(readAll(file), content) << restored;
  EXPECT_EQ(modeOf(file), 0440u);
  EXPECT_TRUE(namesIn(bin / "files").empty());
  EXPECT_TRUE(namesIn(bin / "info").empty());
}

TEST_F(HomeTrash, TakenNameGetsAnotherAndBothAreListed) {
  NEEDS_TRASH_CLI();
  const fs::path first = tree.path("work/a/x.bak"), second = tree.path("work/b/x.bak");
  writeAll(first, "first");
  writeAll(second, "second");
  ASSERT_TRUE(trash(rowOf(first), trashes).ok());
  // An info file without its file still holds its name: nobody's record is overwritten.
  writeAll(bin / "info/x_2.bak.trashinfo", "someone else's");
  ASSERT_TRUE(trash(rowOf(second), trashes).ok());

  EXPECT_EQ(namesIn(bin / "files"), (std::vector<std::string>{"x.bak", "x_3.bak"}));
  EXPECT_EQ(readAll(bin / "files/x.bak"), "first");
  EXPECT_EQ(readAll(bin / "files/x_3.bak"), "second");
  EXPECT_EQ(readAll(bin / "info/x_2.bak.trashinfo"), "someone else's");
  const std::string listed = trashcli::List(home, data);
  EXPECT_NE(listed.find(first.string()), std::string::npos) << listed;
  EXPECT_NE(listed.find(second.string()), std::string::npos) << listed;
  const std::string restored = trashcli::Restore(home, data, second.string());
  EXPECT_EQ(readAll(second), "second") << restored;
}

TEST_F(HomeTrash, FailedRenameLeavesNoInfoFile) {
  const fs::path file = tree.path("work/x.bak");
  writeAll(file, "x");
  const FoundFileTable one = rowOf(file);
  // The file goes away between the info file and the rename.
  const std::function<void()> vanish = [&] { fs::remove(file); };
  RowActionOptions options;
  options.beforeTrashRename = &vanish;
  const FileActionResult result = trash(one, trashes, options);
  EXPECT_EQ(result.error, FileActionError::NotFound);
  EXPECT_TRUE(namesIn(bin / "info").empty());
  EXPECT_TRUE(namesIn(bin / "files").empty());
}

// In a folder anyone may write, a file swapped in for the listed one after its check is never
// trashed: the name goes through the private folder, is found to be another file and comes
// back; no info file is left.
TEST_F(HomeTrash, FileSwappedInAfterTheCheckIsNeverTrashed) {
  const fs::path box = tree.folder("box");
  ::chmod(box.c_str(), 0777);
  const fs::path listed = box / "x.bak", other = box / "y.keep";
  writeAll(listed, "listed");
  writeAll(other, "never listed");
  const FoundFileTable one = rowOf(listed);
  const std::function<void()> swap = [&] {
    ::renameat2(AT_FDCWD, listed.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
  };
  RowActionOptions options;
  options.afterCheck = &swap;
  const FileActionResult result = trash(one, trashes, options);
  EXPECT_EQ(result.error, FileActionError::Changed);
  EXPECT_EQ(readAll(listed), "never listed");
  EXPECT_EQ(readAll(other), "listed");
  EXPECT_TRUE(namesIn(bin / "files").empty());
  EXPECT_TRUE(namesIn(bin / "info").empty());
}

TEST_F(HomeTrash, DryRunMakesNothing) {
  const fs::path file = tree.path("work/x.bak");
  writeAll(file, "x");
  TrashFolders looking(bin.string(), false);
  RowActionOptions options;
  options.dryRun = true;
  EXPECT_TRUE(trash(rowOf(file), looking, options).ok());
  EXPECT_EQ(readAll(file), "x");
  EXPECT_FALSE(fs::exists(bin));
}

TEST_F(HomeTrash, PlantedHomeTrashIsRefusedAndNothingIsWrittenThroughIt) {
  const struct {
    const char* name;
    std::function<void(const fs::path& bin, const fs::path& decoy)> plant;
  } cases[] = {
      {"trash a link", [](auto& b, auto& d) { fs::create_directory_symlink(d, b); }},
      {"files a link",
       [](auto& b, auto& d) {
         fs::create_directories(b / "info");
         fs::create_directory_symlink(d, b / "files");
       }},
      {"info a link",
       [](auto& b, auto& d) {
         fs::create_directories(b / "files");
         fs::create_directory_symlink(d, b / "info");
       }},
      {"trash open to others",
       [](auto& b, auto&) {
         fs::create_directories(b / "files");
         fs::create_directories(b / "info");
         ::chmod(b.c_str(), 0777);
       }},
      {"trash another user's",
       [](auto& b, auto&) {
         fs::create_directories(b / "files");
         fs::create_directories(b / "info");
         (void)!::chown(b.c_str(), childrun::kOther, childrun::kOther);
       }},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "trash another user's" && ::geteuid() != 0) continue;
    testsupport::TempTree own;
    const fs::path planted = own.folder("data") / "Trash", decoy = own.folder("decoy");
    c.plant(planted, decoy);
    const fs::path file = own.path("work/x.bak");
    writeAll(file, "x");
    TrashFolders folders(planted.string(), true);
    const FileActionResult result = trash(rowOf(file), folders);
    EXPECT_EQ(result.error, FileActionError::NoTrash) << c.name;
    EXPECT_NE(FailureReason(result, true).find("koš"), std::string::npos);
    EXPECT_EQ(readAll(file), "x") << c.name;
    EXPECT_TRUE(namesIn(decoy).empty()) << c.name;
    for (const char* part : {"files", "info"}) {
      std::error_code error;
      if (fs::is_directory(fs::symlink_status(planted / part, error))) {
        EXPECT_TRUE(namesIn(planted / part).empty()) << c.name << " " << part;
      }
    }
  }
}

// Root whose environment names another user's home (a sudo that keeps HOME): the home trash
// there is not root's to make, so nothing is made in that user's folders, and root's file goes
// to the trash at the top of its file system instead.
TEST(HomeTrashOfAnotherUser, RootMakesNoFolderInAnotherUsersHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount and to act as other users";
  testsupport::TempTree tree;
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    CHILD_STEP(childrun::MountTmpfs(tree.root().string(), "mode=0755"));
    const fs::path alice = tree.folder("alice");
    ::chown(alice.c_str(), childrun::kOther, childrun::kOther);
    const fs::path file = tree.path("work/x.bak");
    writeAll(file, "x");
    TrashFolders trashes((alice / ".local/share/Trash").string(), true);
    const FileActionResult result = trash(rowOf(file), trashes);
    CHILD_CHECK(namesIn(alice).empty(), "a folder was made in the other user's home");
    CHILD_CHECK(result.ok(), FailureReason(result, true));
    CHILD_CHECK(readAll(tree.path(".Trash-0/files/x.bak")) == "x", "not in the top trash");
    return {};
  });
}

// Trashes on other file systems, as an ordinary user: each case is a tmpfs of its own (mode
// 1777, like a shared stick) with what was planted at its top, a file "d/f.bak" of the user's
// and one in "box", a folder anyone may write (the private-folder detour). `expected` is the
// trash the files go to, empty when the trash is refused; `untouched` must stay empty.
TEST(OtherFileSystemTrash, TopFolderTrashIsUsedOnlyWhenItIsSafe) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount and to act as other users";
  testsupport::TempTree tree;
  const uid_t me = childrun::kUser, other = childrun::kOther;
  const std::string own = ".Trash-" + std::to_string(me);
  const std::string shared = ".Trash/" + std::to_string(me);
  auto folder = [](const fs::path& path, mode_t mode, uid_t owner) {
    fs::create_directories(path);
    ::chmod(path.c_str(), mode);
    (void)!::chown(path.c_str(), owner, owner);
  };
  const struct {
    const char* name;
    std::function<void(const fs::path& top)> plant;
    std::string expected;
    const char* untouched;
  } cases[] = {
      {"nothing there", [](auto&) {}, own, ""},
      {"root's sticky .Trash", [&](auto& t) { folder(t / ".Trash", 01777, 0); }, shared, ""},
      {".Trash a link",
       [&](auto& t) {
         folder(t / "decoy", 01777, 0);
         fs::create_directory_symlink("decoy", t / ".Trash");
       },
       own, "decoy"},
      {".Trash not sticky", [&](auto& t) { folder(t / ".Trash", 0777, 0); }, own, ".Trash"},
      {".Trash another user's", [&](auto& t) { folder(t / ".Trash", 01777, other); }, own,
       ".Trash"},
      {".Trash/uid another user's",
       [&](auto& t) {
         folder(t / ".Trash", 01777, 0);
         folder(t / shared, 0777, other);
       },
       own, ".Trash/54321"},
      {".Trash-uid another user's", [&](auto& t) { folder(t / own, 0777, other); }, "",
       ".Trash-54321"},
      {".Trash-uid/files a link",
       [&](auto& t) {
         folder(t / own, 0700, me);
         folder(t / "decoy", 0700, me);
         fs::create_directory_symlink("../decoy", t / own / "files");
       },
       "", "decoy"},
  };
  const std::size_t count = std::size(cases);
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(childrun::PrivateMounts());
    ::chmod(tree.root().c_str(), 0755);
    folder(tree.path("home"), 0700, me);
    for (std::size_t i = 0; i < count; ++i) {
      const fs::path top = tree.path("v" + std::to_string(i));
      fs::create_directories(top);
      CHILD_STEP(childrun::MountTmpfs(top.string(), "mode=1777"));
      cases[i].plant(top);
      folder(top / "d", 0755, me);
      folder(top / "box", 0777, 0);
      for (const char* name : {"d/f.bak", "box/g.bak"}) {
        writeAll(top / name, std::string("content ") + name);
        (void)!::chown((top / name).c_str(), me, me);
      }
    }
    CHILD_STEP(childrun::BecomeUser(me));
    const std::string home = tree.path("home").string();
    for (std::size_t i = 0; i < count; ++i) {
      const auto& c = cases[i];
      const fs::path top = tree.path("v" + std::to_string(i));
      TrashFolders trashes("", true);  // no home trash: every file goes to its mount's trash
      for (const char* name : {"d/f.bak", "box/g.bak"}) {
        const fs::path file = top / name;
        const FileActionResult result = trash(rowOf(file), trashes);
        const std::string what = std::string(c.name) + ", " + name;
        if (c.expected.empty()) {
          CHILD_CHECK(result.error == FileActionError::NoTrash, what);
          CHILD_CHECK(readAll(file) == std::string("content ") + name, what);
          continue;
        }
        CHILD_CHECK(result.ok(), what + ": " + FailureReason(result, true));
        CHILD_CHECK(!fs::exists(file), what);
        const fs::path bin = top / c.expected;
        CHILD_CHECK(readAll(bin / "files" / file.filename()) == std::string("content ") + name,
                    what);
        CHILD_CHECK(fs::exists(bin / "info" / (file.filename().string() + ".trashinfo")), what);
        CHILD_CHECK(modeOf(bin) == 0700 && modeOf(bin / "files") == 0700, what);
      }
      // The detour through the private folder leaves nothing behind in it.
      CHILD_CHECK(namesIn(top / (".tarnwick95-" + std::to_string(me))).empty(), c.name);
      if (*c.untouched) CHILD_CHECK(namesIn(top / c.untouched).empty(), c.name);
      // The trash tools see the files where they were and put them back there.
      if (!c.expected.empty() && trashcli::Available()) {
        const std::string listed = trashcli::List(home, home + "/data");
        CHILD_CHECK(listed.find((top / "d/f.bak").string()) != std::string::npos,
                    std::string(c.name) + ": " + listed);
        trashcli::Restore(home, home + "/data", (top / "d/f.bak").string());
        CHILD_CHECK(readAll(top / "d/f.bak") == "content d/f.bak", c.name);
      }
    }
    return {};
  });
}

}  // namespace
