// The details window's number texts, kind texts and the summary over the counted drives.
#include <gtest/gtest.h>

#include "core/DriveInventory.h"
#include "details/DetailTexts.h"
#include "details/DriveSummary.h"
#include "platform/fake/FakePlatform.h"

using namespace details;
using platform::fake::FakeDrive;

namespace {

// Builds a fake drive of the given kind and byte sizes, ready and with a file system name unless
// told otherwise.
FakeDrive Drive(unsigned kind, long double total, long double free, bool ready = true,
                std::string fileSystem = "ext4") {
  FakeDrive d;
  d.kind = kind;
  d.totalBytes = total;
  d.freeBytes = free;
  d.ready = ready;
  d.fileSystem = std::move(fileSystem);
  return d;
}

// Reads every fake drive into a fresh inventory, in megabytes.
core::DriveInventory Inventory(platform::fake::FakeDrives& drives) {
  core::DriveInventory inventory;
  core::CheckFreeSpaces(drives, inventory, core::SizeUnit::MegaBytes, false, true, {});
  return inventory;
}

}  // namespace

TEST(DetailTexts, FiguresOfADrive) {
  // 1e9 total and 2.5e8 free give 7.5e8 used; divided by 1048576 these are 953.67, 715.26 and
  // 238.42 MB, and the shares are 75.0 and 25.0 %.
  const SpaceTexts t = DriveSpaceTexts(1000000000.0L, 250000000.0L);
  EXPECT_EQ(t.total, "1,000,000,000 B");
  EXPECT_EQ(t.totalMB, "953.67 MB");
  EXPECT_EQ(t.used, "750,000,000 B");
  EXPECT_EQ(t.usedMB, "715.26 MB");
  EXPECT_EQ(t.usedPercent, "75.0 %");
  EXPECT_EQ(t.free, "250,000,000 B");
  EXPECT_EQ(t.freeMB, "238.42 MB");
  EXPECT_EQ(t.freePercent, "25.0 %");

  // Not ready: nothing to show rather than sums of -1.
  const SpaceTexts notReady = DriveSpaceTexts(-1, 5000);
  EXPECT_EQ(notReady.total + notReady.used + notReady.free + notReady.freePercent, "");
  // An empty medium: sizes, no percentages (no division by zero).
  const SpaceTexts empty = DriveSpaceTexts(0, 0);
  EXPECT_EQ(empty.total, "0 B");
  EXPECT_EQ(empty.usedPercent, "");

  EXPECT_EQ(PercentText(100.0L / 3), "33.3 %");
  // 5e12 / 1048576 is about 4768371.58, grouped with commas like the byte figures.
  EXPECT_EQ(MegaBytesText(5e12L), "4,768,371.58 MB");
  EXPECT_EQ(LongNamesText(255), "Ano");
  EXPECT_EQ(LongNamesText(12), "Ne");
}

// Each call asks the drive list for the kind again, counted by typeQueries: six calls, six
// queries. A RAM disk gets only its letter, with no kind or file system.
TEST(DetailTexts, KindTextAsksTheDriveAfresh) {
  platform::fake::FakeDrives drives;
  drives.set('C', Drive(platform::DRIVE_FIXED, 1, 1));
  drives.set('E', Drive(platform::DRIVE_REMOVABLE, 1, 1));
  drives.set('F', Drive(platform::DRIVE_REMOTE, 1, 1));
  drives.set('G', Drive(platform::DRIVE_CDROM, 1, 1));
  drives.set('R', Drive(platform::DRIVE_RAMDISK, 1, 1));
  struct Case {
    char letter;
    const char* fileSystem;
    const char* text;
  };
  const Case cases[] = {
      {'C', "FAT32", "C: (HardDisk, FAT32 file systém)"},
      {'D', "", "D: (HardDisk,  file systém)"},  // no drive: kind 1 counts as a hard disk
      {'E', "vfat", "E: (Výměnný disk, vfat file systém)"},
      {'F', "NTFS", "F: (Síťový disk,  NTFS file systém)"},
      {'G', "CDFS", "G: (CD-ROM, CDFS file systém)"},
      {'R', "tmpfs", "R:"},
  };
  for (const Case& c : cases) EXPECT_EQ(KindText(drives, c.letter, c.fileSystem), c.text);
  EXPECT_EQ(drives.typeQueries, 6);
}

// Four drives: C: fixed, 1e9 with 2.5e8 free; D: an unready CD; E: removable, 3e9 with 7.5e8 free;
// F: network, all 4e9 free.
TEST(DriveSummary, CountsTheDrivesTheSettingsName) {
  platform::fake::FakeDrives drives;
  drives.set('C', Drive(platform::DRIVE_FIXED, 1000000000.0L, 250000000.0L));
  drives.set('D', Drive(platform::DRIVE_CDROM, 0, 0, false));
  drives.set('E', Drive(platform::DRIVE_REMOVABLE, 3000000000.0L, 750000000.0L));
  drives.set('F', Drive(platform::DRIVE_REMOTE, 4000000000.0L, 4000000000.0L));
  const core::DriveInventory inventory = Inventory(drives);
  ASSERT_EQ(inventory.DiskCount, 4);

  core::Settings hdds;  // "Count HDDs" only, the default
  DriveSummary summary = SummarizeDrives(inventory, hdds, {});
  EXPECT_EQ(summary.SelectedDisks, "C:");
  EXPECT_EQ(summary.texts.total, "1,000,000,000 B");
  EXPECT_EQ(summary.texts.usedPercent, "75.0 %");

  core::Settings several;
  several.countRemovables = several.countCdRoms = true;
  // With removables and CDs counted, C: and E: add up to 4e9 total and 1e9 free; F:, a network
  // drive, is not among them.
  summary = SummarizeDrives(inventory, several, {});
  // The empty CD drive is named but adds no size.
  EXPECT_EQ(summary.SelectedDisks, "C:,D:,E:");
  EXPECT_EQ(summary.texts.total, "4,000,000,000 B");
  EXPECT_EQ(summary.texts.free, "1,000,000,000 B");

  core::Settings selected;
  selected.countOnlySelected = true;
  // With countOnlySelected the flags follow inventory lines, so only the fourth, F:, counts: all
  // of it free, 0.0 % used.
  summary = SummarizeDrives(inventory, selected, {false, false, false, true});
  EXPECT_EQ(summary.SelectedDisks, "F:");
  EXPECT_EQ(summary.texts.usedPercent, "0.0 %");
  EXPECT_EQ(summary.texts.freePercent, "100.0 %");

  // Nothing selected: "žádné jednotky", three "N/A" and nothing else.
  summary = SummarizeDrives(inventory, selected, {false, false, false, false});
  EXPECT_EQ(summary.SelectedDisks, "žádné jednotky");
  EXPECT_EQ(summary.texts.total + summary.texts.used + summary.texts.free, "N/AN/AN/A");
  EXPECT_EQ(summary.texts.totalMB + summary.texts.usedMB + summary.texts.freeMB +
                summary.texts.usedPercent + summary.texts.freePercent,
            "");

  // CountDrives looks only at drive kinds, not at settings or readiness, so the unready CD still
  // counts.
  const DriveCounts counts = CountDrives(inventory);
  EXPECT_EQ(counts.local, 1);
  EXPECT_EQ(counts.cdRom, 1);
  EXPECT_EQ(counts.removable, 1);
  EXPECT_EQ(counts.network, 1);
  EXPECT_EQ(counts.total(), 4);
}
