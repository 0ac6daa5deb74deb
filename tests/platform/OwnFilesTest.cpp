// The user's own files are read and written only where no other user can have placed or
// changed them. Cases that hand a file or link to another user need root (chown to a bare
// uid); the rest run as anyone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/OwnFiles.h"
#include "platform/ProfileFile.h"
#include "platform/linux/LinuxDrives.h"
#include "support/TempTree.h"

using platform::Owner;
using platform::OwnText;

namespace {

constexpr uid_t kOtherUser = 4242;

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool asRoot() { return ::geteuid() == 0; }

TEST(OwnFiles, ReadsOwnFileAndRefusesWhatOthersMayWrite) {
  testsupport::TempTree tree;
  const auto file = tree.file("cfg/a.ini");
  writeBytes(file, "[S]\nk=1\n");
  OwnText read = platform::readOwnText(file.string());
  EXPECT_EQ(read.status, OwnText::Read);
  EXPECT_EQ(read.text, "[S]\nk=1\n");
  EXPECT_EQ(platform::readOwnText(tree.path("cfg/none.ini").string()).status, OwnText::Missing);
  EXPECT_EQ(platform::readOwnText(tree.path("gone/none.ini").string()).status, OwnText::Missing);

  ::chmod(file.c_str(), 0646);
  read = platform::readOwnText(file.string());
  EXPECT_EQ(read.status, OwnText::Refused);
  EXPECT_EQ(read.refusal, "Do souboru " + file.string() + " mohou zapisovat i jiní uživatelé.");
  EXPECT_TRUE(read.text.empty());
  ::chmod(file.c_str(), 0644);

  ::chmod(tree.path("cfg").c_str(), 0777);
  read = platform::readOwnText(file.string());
  EXPECT_EQ(read.status, OwnText::Refused);
  EXPECT_EQ(read.refusal,
            "Do složky " + tree.path("cfg").string() + " mohou zapisovat i jiní uživatelé.");
  ::chmod(tree.path("cfg").c_str(), 0755);

  // A FIFO in place of the file is no file, and reading it does not hang.
  ASSERT_EQ(::mkfifo(tree.path("cfg/fifo.ini").c_str(), 0600), 0);
  read = platform::readOwnText(tree.path("cfg/fifo.ini").string());
  EXPECT_EQ(read.status, OwnText::Refused);
  EXPECT_NE(read.refusal.find("není obyčejný soubor"), std::string::npos);
}

// A profile file that was not fully read is never saved over, unless the old one is kept.
TEST(OwnFiles, ProfileFileNotFullyReadIsReplacedOnlyWhenTheOldOneIsKept) {
  testsupport::TempTree tree;
  const auto file = tree.file("cfg/a.ini");
  writeBytes(file, "[S]\nk=1\n[Mine]\nx=y\n");
  ::chmod(file.c_str(), 0664);
  platform::ProfileFile profile(file.string());
  ASSERT_EQ(profile.status(), platform::ProfileFile::Refused);
  profile.setString("S", "k", "2");
  EXPECT_FALSE(profile.save());
  EXPECT_EQ(readBytes(file), "[S]\nk=1\n[Mine]\nx=y\n");
  EXPECT_TRUE(profile.save("a.ini.bad"));
  EXPECT_EQ(readBytes(file), "[S]\nk=2\n");
  EXPECT_EQ(readBytes(tree.path("cfg/a.ini.bad")), "[S]\nk=1\n[Mine]\nx=y\n");
}

TEST(OwnFiles, MachineFileMustBeRootsAndFolderKeptFromOthers) {
  testsupport::TempTree tree;
  const auto map = tree.file("etc/drives.map");
  const bool root = asRoot();
  EXPECT_EQ(platform::readOwnText(map.string(), Owner::Root).status,
            root ? OwnText::Read : OwnText::Refused);
  if (!root) GTEST_SKIP() << "giving files to another user needs root";
  ASSERT_EQ(::chown(map.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(platform::readOwnText(map.string(), Owner::Root).refusal,
            "Soubor " + map.string() + " patří jinému uživateli.");
  ASSERT_EQ(::chown(map.c_str(), 0, 0), 0);
  ASSERT_EQ(::chown(tree.path("etc").c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(platform::readOwnText(map.string(), Owner::Root).refusal,
            "Složka " + tree.path("etc").string() + " patří jinému uživateli.");
}

// Lines beyond 64 KiB and text beyond 16 MiB are cut; the rest of a long line is skipped up
// to its line break, so the next line is read as it stands.
TEST(OwnFiles, TextLimitsCutLongLinesAndLongFiles) {
  const std::string longLine(platform::kMaxLineBytes + 10, 'x');
  struct Case {
    std::string text, expected;
    bool cut;
  } cases[] = {
      {"a=1\r\nb=2\n", "a=1\r\nb=2\n", false},
      {longLine + "\nk=v\n", longLine.substr(0, platform::kMaxLineBytes) + "\nk=v\n", true},
      {longLine, longLine.substr(0, platform::kMaxLineBytes), true},
      {std::string(platform::kMaxFileBytes + 5, '\n'), std::string(platform::kMaxFileBytes, '\n'),
       true},
  };
  for (Case& c : cases) {
    EXPECT_EQ(platform::applyTextLimits(c.text), c.cut);
    EXPECT_EQ(c.text.size(), c.expected.size());
    EXPECT_TRUE(c.text == c.expected);
  }

  testsupport::TempTree tree;
  writeBytes(tree.path("big.ini"),
             "[S]\nk=1\n" + std::string(platform::kMaxFileBytes, '\n') + "[S]\nlate=1\n");
  const OwnText read = platform::readOwnText(tree.path("big.ini").string());
  EXPECT_EQ(read.status, OwnText::Read);
  EXPECT_TRUE(read.overLimit);
  EXPECT_EQ(read.text.size(), platform::kMaxFileBytes);
}

TEST(OwnFiles, WriteReplacesThroughAFreshFileAndKeepsTheOldOneWhenAsked) {
  testsupport::TempTree tree;
  const auto file = tree.path("cfg/a.ini");
  tree.folder("cfg");
  std::string refusal;
  ASSERT_TRUE(platform::writeOwnFile(file.string(), "one\n", 0600, refusal)) << refusal;
  struct stat info {};
  ::stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // An existing file keeps its mode, less write rights for group and others.
  ::chmod(file.c_str(), 0664);
  ASSERT_TRUE(platform::writeOwnFile(file.string(), "two\n", 0600, refusal, "a.ini.bad"));
  ::stat(file.c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(readBytes(file), "two\n");
  EXPECT_EQ(readBytes(tree.path("cfg/a.ini.bad")), "one\n");
  // Nothing but the two files is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("cfg")), {}), 2);

  EXPECT_FALSE(platform::writeOwnFile(tree.path("gone/a.ini").string(), "x", 0600, refusal));
  EXPECT_EQ(refusal, "Složka " + tree.path("gone").string() + " neexistuje.");
}

// The attacks of a shared machine: the settings folder is a link to another user's folder,
// the settings file is another user's, a link of another user stands in the file's place.
// Each is refused for reading and writing, and nothing is written through it.
TEST(OwnFiles, AnotherUsersFolderFileOrLinkIsNeverUsed) {
  if (!asRoot()) GTEST_SKIP() << "giving files to another user needs root";
  testsupport::TempTree tree;

  const auto theirs = tree.folder("theirs");
  writeBytes(theirs / "Quarl95v42.ini", "[Other Dirs]\nOther Dirs=C:\\home\\\n");
  ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(::chown((theirs / "Quarl95v42.ini").c_str(), kOtherUser, kOtherUser), 0);
  const auto linked = tree.symlink("cfg-link", theirs);  // the user's own link to their folder
  const std::string viaLink = (linked / "Quarl95v42.ini").string();

  platform::ProfileFile settings(viaLink);
  EXPECT_EQ(settings.status(), platform::ProfileFile::Refused);
  EXPECT_EQ(settings.refusal(), "Složka " + linked.string() + " patří jinému uživateli.");
  EXPECT_EQ(settings.getString("Other Dirs", "Other Dirs", "none"), "none");
  settings.setString("S", "k", "v");
  EXPECT_FALSE(settings.save());
  EXPECT_EQ(readBytes(theirs / "Quarl95v42.ini"), "[Other Dirs]\nOther Dirs=C:\\home\\\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(theirs), {}), 1);

  // Their file in the user's own folder.
  tree.folder("mine");
  const auto file = tree.path("mine/Quarl95v42.ini");
  writeBytes(file, "[S]\nk=theirs\n");
  ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
  platform::ProfileFile foreign(file.string());
  EXPECT_EQ(foreign.status(), platform::ProfileFile::Refused);
  EXPECT_EQ(foreign.refusal(), "Soubor " + file.string() + " patří jinému uživateli.");
  foreign.setString("S", "k", "mine");
  EXPECT_FALSE(foreign.save());
  EXPECT_EQ(readBytes(file), "[S]\nk=theirs\n");

  // Their link in the user's own folder, aimed at a file the user may write.
  const auto victim = tree.file("mine/victim.txt");
  writeBytes(victim, "precious\n");
  std::filesystem::remove(file);
  const auto link = tree.symlink("mine/Quarl95v42.ini", victim);
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(platform::readOwnText(link.string()).refusal,
            "Soubor " + link.string() + " je symbolický odkaz jiného uživatele.");
  std::string refusal;
  EXPECT_FALSE(platform::writeOwnFile(link.string(), "x", 0600, refusal));
  EXPECT_EQ(readBytes(victim), "precious\n");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// The user's own map takes the machine map's place; a map that others may write is skipped
// with a refusal text, and the next map (or the automatic one) counts.
TEST(OwnFiles, DriveMapsAreReadOnlyWhenNoOneElseCouldHaveWrittenThem) {
  testsupport::TempTree tree;
  const std::string data = tree.folder("data").string();
  writeBytes(tree.path("mountinfo"), "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n");
  writeBytes(tree.file("user/drives.map"), "D: " + data + "\n");
  writeBytes(tree.file("etc/drives.map"), "E: " + data + "\n");
  platform::native::DriveSources sources{
      tree.path("mountinfo").string(), tree.path("user/drives.map").string(),
      tree.path("sys").string(), tree.path("etc/drives.map").string()};
  {
    platform::native::LinuxDrives drives(sources);
    EXPECT_EQ(drives.rootDirectory('D'), data);
    EXPECT_EQ(drives.rootDirectory('E'), "") << "the user's map replaces the machine's";
    EXPECT_TRUE(drives.mapRefusals().empty());
  }
  ::chmod(tree.path("user/drives.map").c_str(), 0666);
  {
    platform::native::LinuxDrives drives(sources);
    EXPECT_EQ(drives.rootDirectory('D'), "");
    ASSERT_EQ(drives.mapRefusals().size(), 1u);
    EXPECT_EQ(drives.mapRefusals()[0], "Do souboru " + sources.driveMapFile +
                                           " mohou zapisovat i jiní uživatelé. Přiřazení "
                                           "písmen z něj neplatí.");
    // As root the machine map (root's) counts now; as anyone else it is refused too.
    EXPECT_EQ(drives.rootDirectory('E'), asRoot() ? data : "");
  }
}

}  // namespace
