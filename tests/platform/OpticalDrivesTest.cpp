// Optical drives: every one gets a letter, with or without a disc; a drive that cannot be
// opened or does not answer like a CD drive holds no audio CD.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/AudioCd.h"
#include "platform/linux/DriveMap.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/linux/OpticalDrives.h"
#include "support/TempTree.h"

using namespace platform;
using namespace platform::native;

TEST(AudioCd, SerialNumberOfATableOfContents) {
  // Three tracks at 00:02.00, 05:10.20 and 09:30.45:
  //   0x000200 + 0x050A14 + 0x091E2D = 512 + 330260 + 597549 = 928321 = 0x000E2A41.
  AudioCdToc three{{{0, 2, 0}, {5, 10, 20}, {9, 30, 45}}, {40, 0, 0}};
  EXPECT_EQ(AudioCdSerial(three), 0x000E2A41u);
  // Two tracks at 00:02.00 and 04:00.00, lead-out 07:30.10: 512 + 0x040000 = 262656, plus
  // the lead-out's frames minus the first track's: (7*4500 + 30*75 + 10) - 2*75 = 33610;
  // 262656 + 33610 = 296266 = 0x0004854A.
  AudioCdToc two{{{0, 2, 0}, {4, 0, 0}}, {7, 30, 10}};
  EXPECT_EQ(AudioCdSerial(two), 0x0004854Au);
  EXPECT_EQ(AudioCdSerial(AudioCdToc{}), 0u);

  EXPECT_EQ(CdTrackFileName(3), "Track03.cda");
  EXPECT_EQ(CdTrackFileName(14), "Track14.cda");
}

TEST(OpticalDrives, ListedInDeviceNumberOrder) {
  testsupport::TempTree tree;
  for (const char* name : {"sr10", "sda", "sr2", "srx", "sr0"})
    tree.folder(std::string("sys/class/block/") + name);
  EXPECT_EQ(listOpticalDevices(tree.path("sys").string()),
            (std::vector<std::string>{"/dev/sr0", "/dev/sr2", "/dev/sr10"}));
  EXPECT_TRUE(listOpticalDevices(tree.path("none").string()).empty());
}

TEST(OpticalDrives, EachDriveGetsALetterAfterTheMountedOnes) {
  DriveMap map;
  map['C'] = MappedDrive{"/", DRIVE_FIXED, "ext4", "/dev/sda1", true, false};
  map['D'] = MappedDrive{"/media/cd", DRIVE_CDROM, "iso9660", "/dev/sr0", true, false};
  addOpticalDrives(map, {"/dev/sr0", "/dev/sr1"});
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map['D'].directory, "/media/cd");  // a mounted data disc keeps its letter
  EXPECT_EQ(map['E'].source, "/dev/sr1");
  EXPECT_EQ(map['E'].kind, DRIVE_CDROM);
  EXPECT_EQ(map['E'].directory, "");

  DriveMap full;
  for (char letter = 'C'; letter <= 'Z'; ++letter) full[letter] = MappedDrive{};
  addOpticalDrives(full, {"/dev/sr0"});
  EXPECT_EQ(full.size(), 24u);  // no letter after Z:
}

TEST(OpticalDrives, ADeviceThatCannotBeReadHoldsNoAudioCd) {
  testsupport::TempTree tree;
  AudioCdToc toc;
  EXPECT_FALSE(readAudioCdToc(tree.path("no-such-device").string(), toc));
  // Opens, but answers no CD-ROM request.
  const std::string file = tree.file("not-a-drive", 4096).string();
  EXPECT_FALSE(readAudioCdToc(file, toc, std::chrono::milliseconds(500)));
  EXPECT_TRUE(toc.tracks.empty());
}

TEST(OpticalDrives, AnEmptyOrUnreadableDriveIsCdNotReady) {
  testsupport::TempTree tree;
  tree.folder("sys/class/block/sr97");
  std::ofstream(tree.path("mountinfo")) << "28 1 8:1 / / rw - ext4 /dev/tw-root rw\n";
  LinuxDrives drives(
      DriveSources{tree.path("mountinfo").string(), "", tree.path("sys").string(), ""});
  EXPECT_EQ(drives.driveType('D'), DRIVE_CDROM);
  EXPECT_EQ(drives.opticalDevice('D'), "/dev/sr97");
  EXPECT_EQ(drives.rootDirectory('D'), "");
  long double total = -7, free = -7;
  EXPECT_FALSE(drives.diskSize('D', total, free));
  VolumeInfo info;
  EXPECT_FALSE(drives.volumeInformation('D', info));
  AudioCdToc toc;
  EXPECT_FALSE(drives.audioCdContents('D', toc));
  EXPECT_FALSE(drives.setVolumeLabel('D', "X"));
  EXPECT_EQ(drives.opticalDevice('C'), "");
}
