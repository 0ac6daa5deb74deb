// Own-file behaviours beyond the main rules: private folders made with mode 0700, removal
// that never follows a link nor acts in another user's folder, and writes and reads that
// refuse what is not a plain file or folder, each with its own reason.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/OwnFiles.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using platform::OwnText;

// A bare uid that need not belong to any account; only root may chown to it, so the cases that use
// it skip otherwise.
constexpr uid_t kOtherUser = 4242;

// Reads in binary so that every byte compares as stored; a missing file gives an empty string.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// lstat reports the entry itself, never a link's target; the mask keeps the permission, setuid,
// setgid and sticky bits and drops the file type, and a failed lstat leaves the zeroed struct,
// giving 0.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST(OwnFilesEdges, PrivateFoldersAreMadeForTheUserAloneAndExistingOnesKept) {
  testsupport::TempTree tree;
  const fs::path existing = tree.folder("shared");
  ::chmod(existing.c_str(), 0755);
  ASSERT_TRUE(platform::createPrivateFolder(tree.path("shared/a/b").string()));
  EXPECT_EQ(modeOf(tree.path("shared/a")), 0700u);
  EXPECT_EQ(modeOf(tree.path("shared/a/b")), 0700u);
  EXPECT_EQ(modeOf(existing), 0755u) << "an existing folder keeps its mode";
  // A plain file where a folder is asked for, which must make the call fail.
  std::ofstream(tree.path("file")) << "x";
  EXPECT_FALSE(platform::createPrivateFolder(tree.path("file").string()));
}

TEST(OwnFilesEdges, RemovalActsOnTheLinkItselfAndNeverInAnotherUsersFolder) {
  testsupport::TempTree tree;
  const fs::path target = tree.file("target.txt", 3);
  const fs::path link = tree.symlink("mine/entry.desktop", target);
  // The path names a link, so success here must remove only the link entry.
  EXPECT_TRUE(platform::removeOwnFile(link.string()));
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target)) << "the link goes, never what it names";
  // The path no longer exists, yet the result is still true.
  EXPECT_TRUE(platform::removeOwnFile(link.string())) << "gone already counts as gone";

  // Placed after the link checks so those still run without root; GTEST_SKIP returns from the test
  // body.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  const fs::path theirs = tree.file("theirs/entry.desktop", 1);
  // Only the folder changes owner; the file stays the runner's, so any refusal comes from the
  // folder.
  ASSERT_EQ(::chown(tree.path("theirs").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(platform::removeOwnFile(theirs.string()));
  EXPECT_TRUE(fs::exists(theirs));
}

TEST(OwnFilesEdges, WhatIsNoPlainFileOrFolderIsRefusedWithItsReason) {
  testsupport::TempTree tree;
  tree.folder("cfg");
  ::chmod(tree.path("cfg").c_str(), 0755);
  ASSERT_EQ(::mkfifo(tree.path("cfg/fifo.ini").c_str(), 0600), 0);
  tree.folder("cfg/folder.ini");
  // The target cfg/nowhere is never created, so this link dangles.
  tree.symlink("cfg/dangling.ini", tree.path("cfg/nowhere"));
  std::ofstream(tree.path("plain")) << "x";
  struct Case {
    std::string path;
    // Write and read results differ only for the dangling link: reading reports Missing, while
    // writing is refused rather than creating the target through the link.
    std::string writeRefusal, readResult;
  } cases[] = {
      {tree.path("cfg/fifo.ini").string(),
       "Soubor " + tree.path("cfg/fifo.ini").string() + " není obyčejný soubor.",
       "Soubor " + tree.path("cfg/fifo.ini").string() + " není obyčejný soubor."},
      {tree.path("cfg/folder.ini").string(),
       "Soubor " + tree.path("cfg/folder.ini").string() + " není obyčejný soubor.",
       "Soubor " + tree.path("cfg/folder.ini").string() + " není obyčejný soubor."},
      {tree.path("cfg/dangling.ini").string(),
       "Soubor " + tree.path("cfg/dangling.ini").string() + " je odkaz, který nikam nevede.",
       "missing"},
      {tree.path("plain/a.ini").string(), "Cesta " + tree.path("plain").string() + " není složka.",
       "Cesta " + tree.path("plain").string() + " není složka."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string refusal;
    EXPECT_FALSE(platform::writeOwnFile(c.path, "new\n", 0600, refusal));
    EXPECT_EQ(refusal, c.writeRefusal);
    const OwnText read = platform::readOwnText(c.path);
    // A Missing result carries no refusal text, so it is mapped to "missing" before comparing.
    EXPECT_EQ(read.status == OwnText::Missing ? "missing" : read.refusal, c.readResult);
  }
  EXPECT_FALSE(fs::exists(tree.path("cfg/nowhere"))) << "nothing is made through the link";
  // cfg holds exactly the FIFO, the folder and the dangling link; a temporary file left by any
  // refused write would raise the count above 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.path("cfg")), {}), 3)
      << "no temporary file left";
}

// The settings folder itself may be a link: the user's own is followed, another user's is not.
TEST(OwnFilesEdges, AFolderLinkIsFollowedOnlyWhenItIsTheUsersOrRoots) {
  testsupport::TempTree tree;
  std::ofstream(tree.file("real/a.ini")) << "[S]\n";
  const fs::path link = tree.symlink("config", tree.path("real"));
  // The runner owns both the link and its target folder, so the link is followed.
  EXPECT_EQ(platform::readOwnText((link / "a.ini").string()).status, OwnText::Read);
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  // lchown changes the link itself and leaves real and its file with the runner.
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  const OwnText read = platform::readOwnText((link / "a.ini").string());
  EXPECT_EQ(read.status, OwnText::Refused);
  EXPECT_EQ(read.refusal, "Složka " + link.string() + " je symbolický odkaz jiného uživatele.");
  std::string refusal;
  EXPECT_FALSE(platform::writeOwnFile((link / "a.ini").string(), "x", 0600, refusal));
  // The refused write must not have reached the file behind the link.
  EXPECT_EQ(readBytes(tree.path("real/a.ini")), "[S]\n");
}

}  // namespace
