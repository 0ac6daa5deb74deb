#include <gtest/gtest.h>

#include <fstream>

#include "platform/linux/DriveMap.h"
#include "support/TempTree.h"

using namespace platform;
using namespace platform::native;

namespace {

std::vector<MountEntry> tableFrom(testsupport::TempTree& tree, const std::string& text) {
  const auto path = tree.file("table");
  std::ofstream(path) << text;
  std::vector<MountEntry> table;
  EXPECT_TRUE(readMountTable(path.string(), table));
  return table;
}

// A desktop's mount table with the awkward cases: pseudo file systems, a bind mount of a
// folder of the root disk, a second mount of one disk, a blank in a mount point, a snap
// image, media of every kind, and mounts listed out of path order.
const char* kDesktop =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "30 28 8:17 / /mnt/data\\040disk rw - ext4 /dev/sdb1 rw\n"
    "31 28 8:1 /srv/www /var/www rw - ext4 /dev/sda1 rw\n"
    "32 28 8:33 / /media/user/USB rw - vfat /dev/sdc1 rw\n"
    "33 28 0:50 / /net/share rw - nfs4 server:/export rw\n"
    "34 28 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
    "35 28 8:17 / /mnt/again rw - ext4 /dev/sdb1 rw\n"
    "36 28 0:60 / /tmp rw - tmpfs tmpfs rw\n"
    "37 28 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "38 28 8:49 / /home rw - ext4 /dev/sdd1 rw\n"
    "39 28 0:70 / /home/u/remote rw - fuse.sshfs u@host:/ rw\n"
    "40 22 0:30 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "41 28 0:80 / /run/user/1000/doc rw - fuse.portal portal rw\n"
    "42 28 0:90 /@data /srv/vol rw - btrfs /dev/sde1 rw\n";  // a subvolume, not a bind mount

}  // namespace

TEST(DriveMap, AssignsLettersInMountPointOrderWithKinds) {
  testsupport::TempTree tree;
  const auto table = tableFrom(tree, kDesktop);
  const DriveMap map =
      buildDriveMap(table, [](const std::string& source) { return source == "/dev/sdd1"; });

  struct Expected {
    char letter;
    const char* directory;
    unsigned kind;
    const char* fsType;
    const char* source;
  };
  const Expected expected[] = {
      {'C', "/", DRIVE_FIXED, "ext4", "/dev/sda1"},
      {'D', "/home", DRIVE_REMOVABLE, "ext4", "/dev/sdd1"},  // removable by sysfs
      {'E', "/home/u/remote", DRIVE_REMOTE, "fuse.sshfs", "u@host:/"},
      {'F', "/media/user/USB", DRIVE_REMOVABLE, "vfat", "/dev/sdc1"},  // removable by place
      {'G', "/mnt/cd", DRIVE_CDROM, "iso9660", "/dev/sr0"},
      {'H', "/mnt/data disk", DRIVE_FIXED, "ext4", "/dev/sdb1"},
      {'I', "/net/share", DRIVE_REMOTE, "nfs4", "server:/export"},
      {'J', "/srv/vol", DRIVE_FIXED, "btrfs", "/dev/sde1"},
  };
  ASSERT_EQ(map.size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.letter);
    ASSERT_TRUE(map.count(e.letter));
    const MappedDrive& drive = map.at(e.letter);
    EXPECT_EQ(drive.directory, e.directory);
    EXPECT_EQ(drive.kind, e.kind);
    EXPECT_EQ(drive.fsType, e.fsType);
    EXPECT_EQ(drive.source, e.source);
    EXPECT_TRUE(drive.mountPoint);
    EXPECT_FALSE(drive.handMapped);
  }
}

TEST(DriveMap, RootIsCEvenAsAContainerOverlayAndLettersStopAtZ) {
  std::vector<MountEntry> table = {{"overlay", "/", "overlay", "/", 0}};
  for (int i = 0; i < 30; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/mnt/d%02d", i);
    table.push_back({"/dev/vd" + std::to_string(i), name, "xfs", "/", 0});
  }
  const DriveMap map = buildDriveMap(table, {});
  EXPECT_EQ(map.size(), 24u);
  EXPECT_EQ(map.at('C').directory, "/");
  EXPECT_EQ(map.at('D').directory, "/mnt/d00");
  EXPECT_EQ(map.at('Z').directory, "/mnt/d22");
}

TEST(DriveMap, AMountHiddenByALaterMountOnTheSamePointIsNoDrive) {
  // sdb1 is covered by sdc1 on /mnt/x and shows again on /mnt/y; sdd1 is covered by a tmpfs.
  const std::vector<MountEntry> table = {
      {"/dev/sda1", "/", "ext4", "/", 0},    {"/dev/sdb1", "/mnt/x", "ext4", "/", 0},
      {"/dev/sdd1", "/data", "xfs", "/", 0}, {"/dev/sdc1", "/mnt/x", "vfat", "/", 0},
      {"tmpfs", "/data", "tmpfs", "/", 0},   {"/dev/sdb1", "/mnt/y", "ext4", "/", 0}};
  const DriveMap map = buildDriveMap(table, {});
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at('D').directory, "/mnt/x");
  EXPECT_EQ(map.at('D').source, "/dev/sdc1");
  EXPECT_EQ(map.at('E').directory, "/mnt/y");
  EXPECT_EQ(map.at('E').source, "/dev/sdb1");
}

// Any user may mount a FUSE file system on a folder of their own, naming its source as they
// like. Another user's mount is no drive of this user: it would take a letter before the real
// drives (every later letter moving by one, so a saved "E:\\junk\\" named another disk's
// folder) and, named after a disk's device, even take that disk's letter away.
TEST(DriveMap, AnotherUsersFuseMountIsNoDrive) {
  testsupport::TempTree tree;
  const auto table =
      tableFrom(tree,
                "28 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                "50 28 0:99 / /dev/shm/x rw,nosuid,nodev - fuse.evil /dev/sdb1 "
                "rw,user_id=4242,group_id=4242\n"
                "51 28 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                "52 28 0:98 / /home/u/remote rw,nosuid,nodev - fuse.sshfs u@host:/ "
                "rw,user_id=1000,group_id=1000\n"
                "53 28 0:97 / /mnt/ntfs rw - fuseblk /dev/sdc1 rw,user_id=0,group_id=0\n");
  const DriveMap map = buildDriveMap(table, {}, 1000);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at('D').directory, "/home/u/remote") << "the user's own mount stays a drive";
  EXPECT_EQ(map.at('E').directory, "/mnt/ntfs") << "and so does root's";
  EXPECT_EQ(map.at('F').directory, "/srv/data");
  EXPECT_EQ(map.at('F').source, "/dev/sdb1");
}

TEST(DriveMap, ReadsFstabFormatToo) {
  testsupport::TempTree tree;
  const auto table = tableFrom(tree,
                               "# static file systems\n"
                               "/dev/sda1 / ext4 defaults 0 1\n"
                               "/dev/sdb1 /srv/my\\040files xfs defaults 0 2\n"
                               "proc /proc proc defaults 0 0\n");
  const DriveMap map = buildDriveMap(table, {});
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at('D').directory, "/srv/my files");
  EXPECT_EQ(map.at('D').fsType, "xfs");
}

TEST(DriveMap, MissingTableCannotBeRead) {
  std::vector<MountEntry> table;
  EXPECT_FALSE(readMountTable("/nonexistent/mountinfo", table));
  EXPECT_TRUE(buildDriveMap(table, {}).empty());
}

TEST(DriveMapFile, ParsesLinesAndSkipsWhatDoesNotFit) {
  const DriveMap map = parseDriveMapText(
      "# drives of this machine\n"
      "\n"
      "c: /\n"
      "E: /media/usb removable\n"
      "F: /srv/cd\\040rom CDROM\n"
      "G: /net/x remote\n"
      "E: /elsewhere fixed\n"    // second line for E: - the first counts
      "H: relative/dir fixed\n"  // not absolute
      "I: /x floppy\n"           // unknown kind
      "B: /b fixed\n"            // A: and B: are never drives
      "J /j fixed\n"             // no colon
      "K: /k fixed extra\n"      // too many words
      "L: /data/\n"              // trailing '/' dropped
      "M: /mnt/tab\\011\n");     // an escape at the very end
  ASSERT_EQ(map.size(), 6u);
  EXPECT_EQ(map.at('C').directory, "/");
  EXPECT_EQ(map.at('C').kind, DRIVE_FIXED);
  EXPECT_EQ(map.at('E').directory, "/media/usb");
  EXPECT_EQ(map.at('E').kind, DRIVE_REMOVABLE);
  EXPECT_EQ(map.at('F').directory, "/srv/cd rom");
  EXPECT_EQ(map.at('F').kind, DRIVE_CDROM);
  EXPECT_EQ(map.at('G').kind, DRIVE_REMOTE);
  EXPECT_EQ(map.at('L').directory, "/data");
  EXPECT_EQ(map.at('M').directory, "/mnt/tab\t");
  for (const auto& [letter, drive] : map) EXPECT_TRUE(drive.handMapped) << letter;
}

TEST(DriveMapFile, HandEntriesTakeTheFileSystemThatHoldsThem) {
  const std::vector<MountEntry> table = {
      {"/dev/sda1", "/", "ext4", "/", 0},          {"/dev/sdb1", "/srv", "xfs", "/", 0},
      {"/dev/sr0", "/media/cd", "udf", "/", 0},    {"/dev/sdc1", "/mnt/stack", "ext4", "/", 0},
      {"/dev/sdd1", "/mnt/stack", "vfat", "/", 0},  // stacked on it: the one seen
  };
  DriveMap map =
      parseDriveMapText("D: /srv/data\nE: /media/cd cdrom\nF: /srvx\nG: /mnt/stack removable\n");
  describeHandMap(map, table);
  EXPECT_EQ(map.at('D').fsType, "xfs");
  EXPECT_FALSE(map.at('D').mountPoint);
  EXPECT_EQ(map.at('E').fsType, "udf");
  EXPECT_EQ(map.at('E').source, "/dev/sr0");
  EXPECT_TRUE(map.at('E').mountPoint);
  EXPECT_EQ(map.at('F').fsType, "ext4");  // "/srvx" is not below "/srv"
  EXPECT_EQ(map.at('G').fsType, "vfat");
  EXPECT_EQ(map.at('G').source, "/dev/sdd1");
  EXPECT_TRUE(map.at('G').mountPoint);
}

// A hand-mapped optical drive named by its device follows the disc: the folder where a data
// disc is mounted, or no folder at all for an audio CD, which the drive itself is asked about.
TEST(DriveMapFile, OpticalDriveNamedByItsDeviceFollowsTheDisc) {
  const std::string text = "E: /dev/sr0 cdrom\nF: /dev/sr1 cdrom\nG: /dev/sdb1\n";
  const std::vector<MountEntry> table = {
      {"/dev/sda1", "/", "ext4", "/", 0},
      {"/dev/sr1", "/media/disc", "iso9660", "/", 0},
  };
  DriveMap map = parseDriveMapText(text);
  describeHandMap(map, table);

  EXPECT_EQ(map.at('E').directory, "");  // empty or an audio CD: nothing mounted
  EXPECT_EQ(map.at('E').source, "/dev/sr0");
  EXPECT_FALSE(map.at('E').mountPoint);

  EXPECT_EQ(map.at('F').directory, "/media/disc");
  EXPECT_EQ(map.at('F').source, "/dev/sr1");
  EXPECT_EQ(map.at('F').fsType, "iso9660");
  EXPECT_TRUE(map.at('F').mountPoint);

  // Only an optical drive may be named by its device; another kind keeps the path as a folder.
  EXPECT_EQ(map.at('G').directory, "/dev/sdb1");
  EXPECT_EQ(map.at('G').source, "/dev/sda1");
}
