/*
 * Checks how LinuxDrives builds drive letters from a mount table, an optional hand-written drive
 * map and a sys folder, and how the volume probe reads serial numbers and labels. Each drive test
 * writes its inputs into a temporary tree and passes their paths through DriveSources; only C:
 * points at the machine's real root. The automatic map gives C: to the root mount and later
 * letters to further mounts, while a hand map replaces it entirely.
 */
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/LinuxDrives.h"
#include "platform/linux/ProcessStart.h"
#include "platform/linux/VolumeProbe.h"
#include "support/TempTree.h"

using namespace platform;
using namespace platform::native;

namespace {

// Mount table lines with the root of this machine's file system as C: (so its sizes are
// real) and two more mounts: one on a real folder, one on a folder that does not exist.
std::string mountLines(const std::string& present, const std::string& missing) {
  // The fields follow the mountinfo layout, with file system type and source after the dash. D:
  // and E: come from the second and third lines; the proc line would be F:, and F: having no root
  // shows it gets no letter.
  return "28 1 8:1 / / rw - ext4 /dev/tw-root rw\n"
         "30 28 8:17 / " +
         present +
         " rw - ext4 /dev/tw-data rw\n"
         "31 28 8:33 / " +
         missing +
         " rw - vfat /dev/tw-usb rw\n"
         "32 28 0:40 / /proc rw - proc proc rw\n";
}

}  // namespace

TEST(LinuxDrives, AutomaticDrivesAreReadyWhileTheirDirectoryExists) {
  testsupport::TempTree tree;
  const std::string present = tree.folder("a-data").string();
  const std::string missing = tree.path("b-gone").string();
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // LinuxDrives reads the file.
  std::ofstream(tree.path("mountinfo")) << mountLines(present, missing);
  LinuxDrives drives(DriveSources{tree.path("mountinfo").string(), tree.path("drives.map").string(),
                                  tree.path("sys").string(), ""});

  EXPECT_EQ(drives.driveType('C'), DRIVE_FIXED);
  EXPECT_EQ(drives.driveType('d'), DRIVE_FIXED);  // lower case is the same drive
  EXPECT_EQ(drives.rootDirectory('C'), "/");
  EXPECT_EQ(drives.rootDirectory('D'), present);
  EXPECT_EQ(drives.rootDirectory('F'), "");
  EXPECT_EQ(drives.driveType('F'), DRIVE_NO_ROOT_DIR);

  struct statvfs root {};
  ASSERT_EQ(statvfs("/", &root), 0);
  long double total = -1, free = -1;
  ASSERT_TRUE(drives.diskSize('C', total, free));
  // Only the total is compared exactly: free space on the real root can change between the two
  // statvfs calls, so it is only bounded.
  EXPECT_EQ(total, static_cast<long double>(root.f_blocks) * root.f_frsize);
  EXPECT_GT(free, 0);
  EXPECT_LE(free, total);
  EXPECT_TRUE(drives.diskSize('D', total, free));

  // Preset to -7 so the failing calls below can be seen to leave their output untouched.
  total = free = -7;
  EXPECT_FALSE(drives.diskSize('E', total, free));  // its directory is gone
  EXPECT_FALSE(drives.diskSize('F', total, free));  // no such drive
  EXPECT_EQ(total, -7);
  VolumeInfo info;
  EXPECT_FALSE(drives.volumeInformation('E', info));
  EXPECT_FALSE(drives.setVolumeLabel('E', "X"));

  ASSERT_TRUE(drives.volumeInformation('C', info));
  EXPECT_EQ(info.fileSystem, "ext4");
  EXPECT_EQ(info.maxComponentLength, root.f_namemax);
}

TEST(LinuxDrives, InventoryStartReadsTheMountTableAgain) {
  testsupport::TempTree tree;
  const std::string first = tree.folder("first").string();
  const std::string second = tree.folder("second").string();
  std::ofstream(tree.path("mountinfo")) << mountLines(first, tree.path("x").string());
  LinuxDrives drives(
      DriveSources{tree.path("mountinfo").string(), "", tree.path("sys").string(), ""});
  ASSERT_EQ(drives.rootDirectory('D'), first);

  std::ofstream(tree.path("mountinfo")) << mountLines(second, tree.path("x").string());
  // The table is rewritten and then a driveType query is made; D: afterwards reports the second
  // folder, so the mount table is read again rather than kept from construction.
  drives.driveType('C');
  EXPECT_EQ(drives.rootDirectory('D'), second);
}

TEST(LinuxDrives, HandMapReplacesTheAutomaticMap) {
  testsupport::TempTree tree;
  const std::string data = tree.folder("data").string();
  const std::string cd = tree.folder("cd").string();
  std::ofstream(tree.path("mountinfo")) << mountLines(tree.folder("auto").string(), "/none");
  // Each hand map line is a letter, a folder and an optional kind word; with no word the drive is
  // fixed, as D: shows.
  std::ofstream(tree.path("drives.map")) << "D: " << data << "\n"
                                         << "E: " << cd << " cdrom\n"
                                         << "G: " << tree.path("gone").string() << " remote\n";
  LinuxDrives drives(DriveSources{tree.path("mountinfo").string(), tree.path("drives.map").string(),
                                  tree.path("sys").string(), ""});

  EXPECT_EQ(drives.driveType('C'), DRIVE_NO_ROOT_DIR);  // the automatic C: is not used
  EXPECT_EQ(drives.driveType('D'), DRIVE_FIXED);
  EXPECT_EQ(drives.driveType('E'), DRIVE_CDROM);
  EXPECT_EQ(drives.driveType('G'), DRIVE_REMOTE);
  long double total = 0, free = 0;
  EXPECT_TRUE(drives.diskSize('D', total, free));   // a plain folder is enough for a fixed drive
  EXPECT_FALSE(drives.diskSize('E', total, free));  // an empty CD folder: no disc mounted
  EXPECT_FALSE(drives.diskSize('G', total, free));  // missing folder
  VolumeInfo info;
  ASSERT_TRUE(drives.volumeInformation('D', info));
  EXPECT_EQ(info.fileSystem, "ext4");  // of the file system that holds the folder
}

TEST(VolumeProbe, SerialNumberFromTheUuid) {
  struct Case {
    const char* uuid;
    std::uint32_t serial;
  };
  const Case cases[] = {
      {"1A2B-3C4D", 0x1A2B3C4Du},                             // FAT volume id
      {"0123456789ABCDEF", 0x89ABCDEFu},                      // NTFS: the low half
      {"f0e1d2c3-b4a5-9687-7869-5a4b3c2d1e0f", 0xF0E1D2C3u},  // the first eight digits
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(serialFromUuid(c.uuid), c.serial) << c.uuid;
}

TEST(VolumeProbe, ReadsLabelAndUuidOfAFileSystemImage) {
  const std::string mke2fs = findProgram("mke2fs", {"/usr/sbin", "/sbin"});
  if (mke2fs.empty()) GTEST_SKIP() << "mke2fs is not installed";
  testsupport::TempTree tree;
  // 4 << 20 makes a 4 MiB plain file, which mke2fs formats in place; -F makes it proceed on a file
  // that is not a block device.
  const std::string image = tree.file("volume.img", 4 << 20).string();
  ASSERT_EQ(runAndWait({mke2fs, "-q", "-F", "-t", "ext4", "-L", "DATA 1", "-U",
                        "8a1b2c3d-0000-4000-8000-000000000001", image}),
            0);
  VolumeIdentity identity;
  // The label holds a space and the UUID's first eight digits have the top bit set, so label
  // quoting and the unsigned serial are both checked.
  ASSERT_TRUE(probeVolume(image, identity));
  EXPECT_EQ(identity.label, "DATA 1");
  EXPECT_EQ(identity.serial, 0x8A1B2C3Du);  // high bit set: no sign trouble
}
