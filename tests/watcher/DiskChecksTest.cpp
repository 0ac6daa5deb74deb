/*
 * Tests how watcher::DiskChecks compares each drive's free space with a limit, and how LimitBytes
 * turns megabytes into bytes. The Drive and Inventory helpers build small inventories: position 0
 * of Disks holds the global limit, and the drives follow from position 1. Each test calls
 * DiskChecks with a mode (global or per drive) and a visible-window flag. It then checks the
 * returned flag and the AlertList's lines and map. The last test first refreshes the inventory
 * from fake drives through core::CheckFreeSpaces, so the check sees only what a refresh left
 * behind.
 */
#include <gtest/gtest.h>

#include "core/DriveInventory.h"
#include "platform/Drives.h"
#include "platform/fake/FakePlatform.h"
#include "watcher/DiskChecks.h"

namespace {

// One megabyte in bytes, as a long double, so that figures such as 5000 * MB - 1 stay exact and
// one byte under a limit can be told from the limit itself.
constexpr long double MB = 1048576.0L;

// Every drive gets a total of 100000 MB. limitMB goes into both MinFreeMB and WarnBelowMB, so a
// case holds whichever of the two fields the check compares.
core::DriveInfo Drive(char letter, unsigned kind, long double freeBytes, std::int32_t limitMB = 0,
                      bool watchOff = false) {
  core::DriveInfo drive;
  drive.Letter = letter;
  drive.DriveType = static_cast<std::uint16_t>(kind);
  drive.TotalBytes = 100000 * MB;
  drive.FreeBytes = freeBytes;
  drive.MinFreeMB = drive.WarnBelowMB = limitMB;
  drive.WatchOff = watchOff;
  return drive;
}

// Drives go to Disks[1] onward and DiskCount counts them: two drives fill Disks[1] and Disks[2]
// with DiskCount 2. The uint8_t cast wraps above 255 drives.
core::DriveInventory Inventory(std::int32_t globalMB, std::vector<core::DriveInfo> drives) {
  core::DriveInventory inventory;
  inventory.Disks[0].MinFreeMB = inventory.Disks[0].WarnBelowMB = globalMB;
  for (std::size_t i = 0; i < drives.size(); ++i) inventory.Disks[i + 1] = drives[i];
  inventory.DiskCount = static_cast<std::uint8_t>(drives.size());
  return inventory;
}

// One case: `global` picks global mode, where the limit comes from Disks[0], or per-drive mode,
// where the drive's own limit applies; `reported` says whether the drive must appear in the alert.
struct BelowCase {
  const char* name;
  bool global;
  std::int32_t globalMB;
  core::DriveInfo drive;
  bool reported;
};

TEST(DiskChecks, ComparesEachDriveWithItsLimit) {
  using namespace platform;
  // Free space equal to the limit is not reported, but one byte less is. 99999 MB is 104856551424
  // bytes, beyond 32 bits. Global mode skips a CD-ROM but keeps removable and network drives.
  // Per-drive mode compares any kind with its own limit. A limit of 0 or WatchOff never reports.
  const BelowCase cases[] = {
      {"global 5000 MB, 4000 MB free", true, 5000, Drive('C', DRIVE_FIXED, 4000 * MB), true},
      {"free exactly at the limit", true, 5000, Drive('C', DRIVE_FIXED, 5000 * MB), false},
      {"one byte under the limit", true, 5000, Drive('C', DRIVE_FIXED, 5000 * MB - 1), true},
      {"limit above 32 bits of bytes", true, 99999, Drive('C', DRIVE_FIXED, 99998 * MB), true},
      {"global limit 0 never warns", true, 0, Drive('C', DRIVE_FIXED, 0), false},
      {"global CD-ROM with 0 free", true, 5000, Drive('E', DRIVE_CDROM, 0), false},
      {"global network drive below", true, 5000, Drive('N', DRIVE_REMOTE, 10 * MB), true},
      {"global removable with 0 free", true, 5000, Drive('A', DRIVE_REMOVABLE, 0), true},
      {"global switched off", true, 5000, Drive('C', DRIVE_FIXED, 0, 0, true), false},
      {"per drive, own limit", false, 0, Drive('D', DRIVE_FIXED, 10 * MB, 20), true},
      {"per drive ignores global", false, 5000, Drive('D', DRIVE_FIXED, 10 * MB, 5), false},
      {"per drive, no saved key", false, 5000, Drive('D', DRIVE_FIXED, 0, 0), false},
      {"per drive keeps CD-ROM", false, 0, Drive('E', DRIVE_CDROM, 0, 1), true},
      {"per drive switched off", false, 0, Drive('D', DRIVE_FIXED, 0, 20, true), false},
  };
  for (const BelowCase& c : cases) {
    // Puts the case's name into any failure message from this iteration.
    SCOPED_TRACE(c.name);
    const core::DriveInventory inventory = Inventory(c.globalMB, {c.drive});
    watcher::AlertList alert;
    EXPECT_EQ(watcher::DiskChecks(inventory, c.global, false, alert), c.reported);
    // A reported drive must give exactly one alert line, and an unreported one none.
    EXPECT_EQ(alert.lines.size(), c.reported ? 1u : 0u);
  }
}

// 5000 × 1048576 = 5242880000, which is above 2^32 = 4294967296, so a 32-bit product would wrap.
TEST(DiskChecks, LimitBytesUse64BitArithmetic) {
  EXPECT_EQ(watcher::LimitBytes(5000), 5242880000LL);
  EXPECT_EQ(watcher::LimitBytes(99999), 104856551424LL);
}

// D: has 9000 MB free, above 5000, and the CD-ROM E: is skipped in global mode. That leaves C: at
// position 1 and N: at position 4, and map keeps those Disks positions.
TEST(DiskChecks, ListsReportedDrivesWithTheirDisksIndex) {
  using namespace platform;
  const core::DriveInventory inventory =
      Inventory(5000, {Drive('C', DRIVE_FIXED, 4000 * MB), Drive('D', DRIVE_FIXED, 9000 * MB),
                       Drive('E', DRIVE_CDROM, 0), Drive('N', DRIVE_REMOTE, MB)});
  watcher::AlertList alert;
  ASSERT_TRUE(watcher::DiskChecks(inventory, true, false, alert));
  EXPECT_EQ(alert.lines, (std::vector<std::string>{"Disk C:", "Disk N:"}));
  EXPECT_EQ(alert.map, (std::vector<int>{1, 4}));
}

TEST(DiskChecks, RebuildsTheListAndLeavesItEmptyWhenNothingIsBelow) {
  const core::DriveInventory inventory =
      Inventory(100, {Drive('C', platform::DRIVE_FIXED, 4000 * MB)});
  // Starts from a stale entry to show the list is rebuilt from scratch, not appended to.
  watcher::AlertList alert{{"Disk X:"}, {7}};
  EXPECT_FALSE(watcher::DiskChecks(inventory, true, false, alert));
  EXPECT_TRUE(alert.lines.empty());
  EXPECT_TRUE(alert.map.empty());
}

TEST(DiskChecks, DoesNothingWhileAWatcherWindowIsVisible) {
  const core::DriveInventory inventory = Inventory(100, {Drive('C', platform::DRIVE_FIXED, 0)});
  watcher::AlertList alert{{"Disk X:"}, {7}};
  // With a watcher window visible, the call returns false and leaves the old list exactly as it
  // was.
  EXPECT_FALSE(watcher::DiskChecks(inventory, true, true, alert));
  EXPECT_EQ(alert.lines, std::vector<std::string>{"Disk X:"});
  EXPECT_EQ(alert.map, std::vector<int>{7});
}

// A drive whose free space the last refresh could not read (an empty card reader, a drive
// that stopped answering) has no figure of its own: what its position holds is 0 or the
// figure of an earlier drive or medium. The list shows it "not ready"; the alert must not
// report it below its limit with that figure, in either mode.
TEST(DiskChecks, ADriveWhoseFreeSpaceCannotBeReadIsNotComparedWithAStaleFigure) {
  using namespace platform;
  // Builds one fake drive of the given kind, total and free bytes, for the fake platform.
  const auto drive = [](unsigned kind, long double total, long double free) {
    fake::FakeDrive d;
    d.kind = kind;
    d.totalBytes = total;
    d.freeBytes = free;
    return d;
  };
  fake::FakeDrives drives;
  // C: keeps far more than 1000 MB free at every step, so only E: can ever appear.
  drives.set('C', drive(DRIVE_FIXED, 9e12L, 5e12L));  // above 4 GiB and 2 TiB
  drives.set('E', drive(DRIVE_REMOVABLE, 0, 0));
  core::DriveInventory inventory;
  inventory.Disks[0].WarnBelowMB = 1000;
  inventory.Disks[2].WarnBelowMB = 1000;  // E:'s position, in per-drive mode
  const auto refreshAndCheck = [&](bool global) {
    // Refreshes the inventory from the fake drives before each check, as the program does.
    core::CheckFreeSpaces(drives, inventory, core::SizeUnit::MegaBytes, false, false, {});
    watcher::AlertList alert;
    watcher::DiskChecks(inventory, global, false, alert);
    return alert.lines;
  };
  const std::vector<std::string> none, onlyE{"Disk E:"};
  // The same three steps run in both modes: never read, read with 10 MB free, then unreadable
  // again.
  for (const bool global : {true, false}) {
    SCOPED_TRACE(global ? "global" : "per drive");
    drives.at('E').ready = false;
    EXPECT_EQ(refreshAndCheck(global), none);  // never read: 0 free
    drives.at('E') = drive(DRIVE_REMOVABLE, 64 * MB, 10 * MB);
    EXPECT_EQ(refreshAndCheck(global), onlyE);
    // The earlier 10 MB is still below the limit; the expected empty list shows that it is not
    // used.
    drives.at('E').ready = false;  // the medium taken out: 10 MB is what it had
    EXPECT_EQ(refreshAndCheck(global), none);
  }
}

}  // namespace
