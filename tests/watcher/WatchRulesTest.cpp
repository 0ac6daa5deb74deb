/*
 * Tests the rules behind the watcher's setup and alert dialogs. They cover which drives setup
 * offers and which entry starts selected, which Disks index an edit in the alert writes to, and
 * how free space and limits become texts.
 */
#include <gtest/gtest.h>

#include "platform/Drives.h"
#include "watcher/WatchAlertRules.h"
#include "watcher/WatchSetupRules.h"

namespace {

// letters[i] and kinds[i] fill Disks[i + 1], so `letters` must be at least as long as `kinds`.
core::DriveInventory InventoryOfKinds(const std::string& letters, std::vector<unsigned> kinds) {
  core::DriveInventory inventory;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    inventory.Disks[i + 1].Letter = letters[i];
    inventory.Disks[i + 1].DriveType = static_cast<std::uint16_t>(kinds[i]);
  }
  inventory.DiskCount = static_cast<std::uint8_t>(kinds.size());
  return inventory;
}

TEST(WatchSetupRules, OffersGlobalThenFixedAndNoRootDrivesOnly) {
  using namespace platform;
  const auto inventory = InventoryOfKinds(
      "ACDEFN",
      {DRIVE_REMOVABLE, DRIVE_FIXED, DRIVE_NO_ROOT_DIR, DRIVE_CDROM, DRIVE_FIXED, DRIVE_REMOTE});
  // From A C D E F N, only C: (fixed), D: (no root dir) and F: (fixed) follow the global entry.
  // Each index is the drive's Disks position: 2, 3 and 5.
  const auto entries = watcher::BuildSetupMap(inventory);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].caption, "Globálně");
  EXPECT_EQ(entries[0].index, 0);
  EXPECT_EQ(entries[1].caption, "Disk C:");
  EXPECT_EQ(entries[1].index, 2);
  EXPECT_EQ(entries[2].caption, "Disk D:");
  EXPECT_EQ(entries[2].index, 3);
  EXPECT_EQ(entries[3].caption, "Disk F:");
  EXPECT_EQ(entries[3].index, 5);
}

// Entry 1, the first drive, is chosen only when the second argument is false and a fixed drive
// exists; otherwise entry 0, the global one.
TEST(WatchSetupRules, SelectsTheFirstDriveOnlyInPerDriveModeWithAFixedDrive) {
  using namespace platform;
  const auto withFixed = watcher::BuildSetupMap(InventoryOfKinds("C", {DRIVE_FIXED}));
  const auto withoutFixed = watcher::BuildSetupMap(InventoryOfKinds("E", {DRIVE_CDROM}));
  EXPECT_EQ(watcher::InitialSetupEntry(withFixed, false), 1);
  EXPECT_EQ(watcher::InitialSetupEntry(withFixed, true), 0);
  EXPECT_EQ(watcher::InitialSetupEntry(withoutFixed, false), 0);
}

TEST(WatchAlertRules, GlobalModeEditsRecordZeroForEveryLine) {
  const watcher::AlertList alert{{"Disk C:", "Disk D:"}, {1, 3}};
  EXPECT_EQ(watcher::EditedIndex(alert, 1, true), 0);
  EXPECT_EQ(watcher::EditedIndex(alert, 1, false), 3);
  EXPECT_EQ(watcher::EditedIndex(alert, 2, false), -1);
  EXPECT_EQ(watcher::EditedIndex(watcher::AlertList{}, 0, false), -1);
}

// Bytes become whole megabytes rounded half to even (1.5 → 2, 2.5 → 2, 2.6 → 3), with thousands
// grouped by commas.
TEST(WatchAlertRules, TextsAreWholeGroupedMegabytes) {
  const struct {
    long double freeBytes;
    const char* text;
  } cases[] = {
      {0, "0 MB"},
      {999 * 1048576.0L, "999 MB"},
      {1234567 * 1048576.0L, "1,234,567 MB"},
      {1.5L * 1048576, "2 MB"},  // exact halves go to the even neighbour
      {2.5L * 1048576, "2 MB"},
      {2.6L * 1048576, "3 MB"},
  };
  for (const auto& c : cases) {
    core::DriveInfo drive;
    drive.FreeBytes = c.freeBytes;
    EXPECT_EQ(watcher::FreeSpaceText(drive), c.text);
  }
  EXPECT_EQ(watcher::LimitText(99999), "99,999 MB");
  EXPECT_EQ(watcher::LimitText(100), "100 MB");
}

}  // namespace
