// The own-file rules that read differently for an ordinary user than for root: root's
// files and folders are trusted for reading, yet a file is written only into the user's own
// folder and never over a file of anyone else, root included. The suite runs as root, so
// these cases run in a child process that has dropped to an unprivileged user (as setpriv
// --reuid --regid --clear-groups does). Also: a profile file cut at its size limit is
// never saved over unless the old one is kept beside.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/OwnFiles.h"
#include "platform/ProfileFile.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using platform::Owner;
using platform::OwnText;

constexpr uid_t kUser = 4243;   // the unprivileged user the child becomes
constexpr uid_t kOther = 4242;  // another user

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What `body` returns when run as `uid` (group the same, no supplementary groups) in a
// child process; "child failed" when the child could not become that user.
std::string AsUser(uid_t uid, const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string answer = "child failed";
    if (::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 &&
        ::setresuid(uid, uid, uid) == 0)
      answer = body();
    const ssize_t written = ::write(pipeFds[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return answer;
}

std::string Described(const OwnText& read) {
  switch (read.status) {
    case OwnText::Missing:
      return "missing";
    case OwnText::Read:
      return "read: " + read.text;
    case OwnText::Refused:
      break;
  }
  return read.refusal;
}

class OwnFilesAsUser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
    // The user must reach the tree; its folders get their owners case by case.
    ::chmod(tree.root().c_str(), 0755);
  }
  // A folder of `owner` with mode 0755.
  fs::path folderOf(const std::string& relative, uid_t owner) {
    const fs::path folder = tree.folder(relative);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(::chown(folder.c_str(), owner, owner), 0);
    return folder;
  }
  // A file of `owner` with mode 0644 holding `text`.
  fs::path fileOf(const std::string& relative, uid_t owner, const std::string& text) {
    const fs::path file = tree.path(relative);
    writeBytes(file, text);
    ::chmod(file.c_str(), 0644);
    EXPECT_EQ(::lchown(file.c_str(), owner, owner), 0);
    return file;
  }
  testsupport::TempTree tree;
};

TEST_F(OwnFilesAsUser, RootsFilesAreReadButOnlyTheUsersOwnAreWritten) {
  folderOf("root", 0);
  const fs::path rootsFile = fileOf("root/a.ini", 0, "roots\n");
  folderOf("mine", kUser);
  const fs::path ownFile = fileOf("mine/a.ini", kUser, "own\n");
  const fs::path rootsInMine = fileOf("mine/b.ini", 0, "roots\n");
  const fs::path othersInMine = fileOf("mine/c.ini", kOther, "theirs\n");
  const fs::path rootsLink = tree.symlink("mine/via-root", rootsFile);
  ::lchown(rootsLink.c_str(), 0, 0);
  const fs::path othersLink = tree.symlink("mine/via-other", rootsFile);
  ::lchown(othersLink.c_str(), kOther, kOther);
  folderOf("theirs", kOther);
  const fs::path inTheirs = fileOf("theirs/a.ini", kUser, "own\n");

  struct Case {
    const char* what;
    std::function<std::string()> act;
    std::string expected;
  } cases[] = {
      {"root's file in root's folder is read",
       [&] { return Described(platform::readOwnText(rootsFile.string())); }, "read: roots\n"},
      {"root's file counts where only root may own it",
       [&] { return Described(platform::readOwnText(rootsFile.string(), Owner::Root)); },
       "read: roots\n"},
      {"the user's own folder does not count where only root may own it",
       [&] { return Described(platform::readOwnText(ownFile.string(), Owner::Root)); },
       "Složka " + tree.path("mine").string() + " patří jinému uživateli."},
      {"another user's file in the user's folder is refused",
       [&] { return Described(platform::readOwnText(othersInMine.string())); },
       "Soubor " + othersInMine.string() + " patří jinému uživateli."},
      {"the user's file in another user's folder is refused",
       [&] { return Described(platform::readOwnText(inTheirs.string())); },
       "Složka " + tree.path("theirs").string() + " patří jinému uživateli."},
      {"root's link is followed",
       [&] { return Described(platform::readOwnText(rootsLink.string())); }, "read: roots\n"},
      {"another user's link is not",
       [&] { return Described(platform::readOwnText(othersLink.string())); },
       "Soubor " + othersLink.string() + " je symbolický odkaz jiného uživatele."},
      {"nothing is written into root's folder",
       [&] {
         std::string refusal;
         platform::writeOwnFile(tree.path("root/new.ini").string(), "x", 0600, refusal);
         return refusal;
       },
       "Složka " + tree.path("root").string() + " patří jinému uživateli."},
      {"root's file in the user's own folder is not replaced",
       [&] {
         std::string refusal;
         platform::writeOwnFile(rootsInMine.string(), "mine\n", 0600, refusal);
         return refusal;
       },
       "Soubor " + rootsInMine.string() + " patří jinému uživateli."},
      {"the user's own file is replaced",
       [&] {
         std::string refusal;
         return platform::writeOwnFile(ownFile.string(), "new\n", 0600, refusal) ? "written"
                                                                                 : refusal;
       },
       "written"},
  };
  for (const Case& c : cases) EXPECT_EQ(AsUser(kUser, c.act), c.expected) << c.what;
  EXPECT_EQ(readBytes(rootsInMine), "roots\n");
  EXPECT_EQ(readBytes(ownFile), "new\n");
  EXPECT_FALSE(fs::exists(tree.path("root/new.ini")));
  struct stat info {};
  ::stat(ownFile.c_str(), &info);
  EXPECT_EQ(info.st_uid, kUser);
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("mine")), {}), 5)
      << "no temporary file left behind";
}

// A read-only file of the user's own is never replaced, by the user or by root.
TEST_F(OwnFilesAsUser, ReadOnlyFileIsNeverReplaced) {
  folderOf("mine", kUser);
  const fs::path file = fileOf("mine/a.ini", kUser, "kept\n");
  ::chmod(file.c_str(), 0444);
  const std::string refused = "Soubor " + file.string() + " je jen pro čtení.";
  const auto write = [&] {
    std::string refusal;
    return platform::writeOwnFile(file.string(), "new\n", 0600, refusal) ? "written" : refusal;
  };
  EXPECT_EQ(AsUser(kUser, write), refused);
  ASSERT_EQ(::chown(tree.path("mine").c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
  EXPECT_EQ(write(), refused) << "as root";
  EXPECT_EQ(readBytes(file), "kept\n");
}

// A file cut at the readers' size limit is saved over only when the old one is kept beside,
// whole.
TEST(ProfileFileLimits, FileCutAtItsSizeLimitIsReplacedOnlyWhenTheOldOneIsKept) {
  testsupport::TempTree tree;
  const fs::path file = tree.path("a.ini");
  const std::string big = "[S]\nk=1\n" + std::string(platform::kMaxFileBytes, '\n') + "[T]\nx=1\n";
  writeBytes(file, big);
  ::chmod(file.c_str(), 0600);
  platform::ProfileFile profile(file.string());
  ASSERT_EQ(profile.status(), platform::ProfileFile::Read);
  ASSERT_TRUE(profile.overLimit());
  profile.setString("S", "k", "2");
  EXPECT_FALSE(profile.save());
  EXPECT_TRUE(readBytes(file) == big);
  profile.clear();
  profile.setString("S", "k", "2");
  EXPECT_TRUE(profile.save("a.ini.bad"));
  EXPECT_EQ(readBytes(file), "[S]\nk=2\n");
  EXPECT_TRUE(readBytes(tree.path("a.ini.bad")) == big);
}

}  // namespace
