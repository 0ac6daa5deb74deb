#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/DriveInventory.h"
#include "platform/fake/FakePlatform.h"

namespace {

using core::SizeUnit;
using platform::fake::FakeDrive;

FakeDrive drive(unsigned kind, bool ready, long double total = 0, long double free = 0,
                std::string label = "", std::uint32_t serial = 0) {
  FakeDrive d;
  d.kind = kind;
  d.ready = ready;
  d.totalBytes = total;
  d.freeBytes = free;
  d.label = std::move(label);
  d.serial = serial;
  return d;
}

class Inventory : public ::testing::Test {
 protected:
  // Every kind, ready and not ready.
  void defineAllKinds() {
    fake.drives.set('C', drive(platform::DRIVE_FIXED, true, 10000, 4500, "SYSTEM", 0x0A1B2C3D));
    fake.drives.set('D', drive(platform::DRIVE_FIXED, false));
    fake.drives.set('E', drive(platform::DRIVE_REMOVABLE, false));
    fake.drives.set('F', drive(platform::DRIVE_CDROM, false));
    fake.drives.set('G', drive(platform::DRIVE_CDROM, true, 700, 0, "Audio CD", 0x12345));
    fake.drives.set('H', drive(platform::DRIVE_REMOTE, true, 3000, 2999, "NET"));
    fake.drives.set('I', drive(platform::DRIVE_RAMDISK, true, 100, 50));
    fake.drives.set('J', drive(platform::DRIVE_UNKNOWN, true, 100, 50));
    fake.drives.set('K', drive(platform::DRIVE_REMOVABLE, true, 2000, 1000, "STICK"));
    fake.drives.set('L', drive(platform::DRIVE_NO_ROOT_DIR, true, 400, 100));
    fake.drives.set('M', drive(platform::DRIVE_CDROM, true, 700, 0, ""));
  }
  core::InventoryListing rebuild(bool volume, bool percent = false, SizeUnit unit = SizeUnit::Bytes,
                                 std::vector<bool> old = {}) {
    return core::CheckFreeSpaces(fake.drives, inventory, unit, percent, volume, old);
  }
  platform::fake::FakePlatform fake;
  core::DriveInventory inventory;
};

TEST_F(Inventory, ListsEveryKindByItsRule) {
  defineAllKinds();
  auto listing = rebuild(true, true);
  const std::vector<std::string> expected = {
      "C: 4,500 (45 %)", "E: Removable not ready",
      "F: CD not ready", "G: Audio CD",
      "H: 2,999 (99 %)", "K: 1,000",  // removable: never a percentage
      "L: 100 (25 %)",   "M: ",
  };
  EXPECT_EQ(listing.lines, expected);
  ASSERT_EQ(inventory.DiskCount, 8);
  const core::DriveInfo& c = inventory.Disks[1];
  EXPECT_EQ(c.Letter, 'C');
  EXPECT_EQ(c.TotalBytes, 10000);
  EXPECT_EQ(c.FreeBytes, 4500);
  EXPECT_EQ(c.VolumeLabel, "SYSTEM");
  EXPECT_EQ(c.SerialText, "0A1B-2C3D");
  EXPECT_EQ(c.SerialHex, "A1B2C3D ");
  EXPECT_EQ(c.FileSystem, "ext4");
  EXPECT_EQ(c.MaxComponentLength, 255u);
  EXPECT_EQ(inventory.Disks[2].TotalBytes, -1);  // E: not ready
  EXPECT_EQ(inventory.Disks[4].SerialHex, "12345 ");
}

TEST_F(Inventory, QueriesEachLetterOnceAndPercentageAsksAgain) {
  defineAllKinds();
  rebuild(false);
  EXPECT_EQ(fake.drives.typeQueries, 24);
  EXPECT_EQ(fake.drives.sizeQueries, 24);
  EXPECT_EQ(fake.drives.volumeQueries, 0);
  EXPECT_EQ(fake.drives.queriesOfLetter.count('A'), 0u);
  EXPECT_EQ(fake.drives.queriesOfLetter.count('B'), 0u);

  fake.drives.resetCounters();
  rebuild(true, true);
  EXPECT_EQ(fake.drives.volumeQueries, 8);     // every ready drive, listed or not
  EXPECT_EQ(fake.drives.sizeQueries, 24 + 3);  // C, H, L listed with a percentage
}

TEST_F(Inventory, UnitOrPercentChangeKeepsOldVolumeData) {
  defineAllKinds();
  rebuild(true);
  fake.drives.at('G').label = "NEW DISC";
  fake.drives.at('E').ready = true;  // a medium put into an empty drive
  fake.drives.at('E').label = "FRESH";
  auto listing = rebuild(false, false, SizeUnit::KiloBytes);
  EXPECT_EQ(listing.lines[3], "G: Audio CD");
  EXPECT_EQ(inventory.Disks[2].VolumeLabel, "");
  // A CD found not ready loses its label at once, even without volume data.
  fake.drives.at('G').ready = false;
  listing = rebuild(false);
  EXPECT_EQ(listing.lines[3], "G: CD not ready");
  EXPECT_EQ(inventory.Disks[4].VolumeLabel, "");
  EXPECT_EQ(inventory.Disks[4].SerialHex, "");
}

TEST_F(Inventory, SelectionFollowsPositions) {
  defineAllKinds();
  auto listing = rebuild(false, false, SizeUnit::Bytes, {true, false, true});
  EXPECT_EQ(listing.selected,
            (std::vector<bool>{true, false, true, false, false, false, false, false}));
  fake.drives.remove('K');
  fake.drives.remove('L');
  fake.drives.remove('M');
  listing = rebuild(false, false, SizeUnit::Bytes,
                    {false, true, false, false, false, false, false, true});
  EXPECT_EQ(listing.selected, (std::vector<bool>{false, true, false, false, false}));
}

// The main window keeps its selection with the drives across a rebuild: a drive is known by
// the folder its letter stood for, wherever a drive mounted before it moved it.
TEST_F(Inventory, FollowDrivesFindsEachDriveByItsFolder) {
  auto at = [](const char* directory) {
    FakeDrive d = drive(platform::DRIVE_FIXED, true, 100, 50);
    d.directory = directory;
    return d;
  };
  fake.drives.set('C', at("/"));
  fake.drives.set('D', at("/mnt/data"));
  fake.drives.set('E', at("/mnt/data"));  // a hand-written map gives the folder two letters
  fake.drives.set('F', drive(platform::DRIVE_CDROM, false));  // no folder: known by letter
  fake.drives.set('G', at("/mnt/other"));
  rebuild(true);
  const std::vector<core::DriveInfo> before(inventory.Disks.begin() + 1,
                                            inventory.Disks.begin() + 1 + inventory.DiskCount);
  ASSERT_EQ(before[4].Directory, "/mnt/other");

  // A stick mounted at D: moves every drive behind it one letter on; the CD keeps F:.
  fake.drives.set('D', at("/media/stick"));
  fake.drives.set('E', at("/mnt/data"));
  fake.drives.set('G', at("/mnt/data"));
  fake.drives.set('H', at("/mnt/other"));
  rebuild(false);
  EXPECT_EQ(core::FollowDrives(before, inventory), (std::vector<int>{0, -1, 2, 3, 1, 4}));
  EXPECT_TRUE(core::FollowDrives({}, inventory) == std::vector<int>(6, -1));
}

TEST_F(Inventory, WatcherFieldsStayWithPositions) {
  fake.drives.set('D', drive(platform::DRIVE_FIXED, true, 100, 50));
  fake.drives.set('E', drive(platform::DRIVE_FIXED, true, 100, 50));
  fake.drives.set('F', drive(platform::DRIVE_FIXED, true, 100, 50));
  rebuild(true);
  for (int i = 1; i <= 4; ++i) {
    inventory.Disks[i].MinFreeMB = i * 10;
    inventory.Disks[i].WarnBelowMB = i * 100;
    inventory.Disks[i].WatchOff = true;
  }
  // A fourth drive appears in front: everyone moves one position back into its limits.
  fake.drives.set('C', drive(platform::DRIVE_FIXED, true, 100, 50));
  rebuild(true);
  ASSERT_EQ(inventory.DiskCount, 4);
  EXPECT_EQ(inventory.Disks[1].Letter, 'C');
  EXPECT_EQ(inventory.Disks[1].MinFreeMB, 10);
  EXPECT_EQ(inventory.Disks[2].Letter, 'D');
  EXPECT_EQ(inventory.Disks[2].MinFreeMB, 20);
  EXPECT_EQ(inventory.Disks[4].MinFreeMB, 40);
  // Two disappear: positions beyond the count lose kind, texts and limits, not WatchOff.
  fake.drives.remove('E');
  fake.drives.remove('F');
  rebuild(true);
  ASSERT_EQ(inventory.DiskCount, 2);
  for (int i = 3; i <= 4; ++i) {
    EXPECT_EQ(inventory.Disks[i].DriveType, 0);
    EXPECT_EQ(inventory.Disks[i].MinFreeMB, 0);
    EXPECT_EQ(inventory.Disks[i].WarnBelowMB, 0);
    EXPECT_EQ(inventory.Disks[i].VolumeLabel, "");
    EXPECT_EQ(inventory.Disks[i].SerialText, "");
    EXPECT_TRUE(inventory.Disks[i].WatchOff);
  }
  EXPECT_EQ(inventory.Disks[2].MinFreeMB, 20);
}

TEST_F(Inventory, VolumeTextsAreCutToTheirBuffers) {
  FakeDrive big = drive(platform::DRIVE_FIXED, true, 1, 1, std::string(30, 'L'));
  big.fileSystem = std::string(150, 'f');
  fake.drives.set('C', big);
  rebuild(true);
  EXPECT_EQ(inventory.Disks[1].VolumeLabel, std::string(19, 'L'));
  EXPECT_EQ(inventory.Disks[1].FileSystem.size(), 99u);
  // Ten two-byte letters are 20 bytes: the cut falls inside the tenth and drops all of it.
  std::string czech;
  for (int i = 0; i < 10; ++i) czech += "Č";
  fake.drives.at('C').label = czech;
  rebuild(true);
  EXPECT_EQ(inventory.Disks[1].VolumeLabel, czech.substr(0, 18));
}

TEST_F(Inventory, Hint) {
  defineAllKinds();
  rebuild(true);
  EXPECT_EQ(core::DriveHint(inventory, 0), "C: (SYSTEM), místní");
  EXPECT_EQ(core::DriveHint(inventory, 1), "E: (), výměnný");
  EXPECT_EQ(core::DriveHint(inventory, 3), "G: (Audio CD), CDROM");
  EXPECT_EQ(core::DriveHint(inventory, 4), "H: (NET), síťový");
  EXPECT_EQ(core::DriveHint(inventory, 6), "L: (), místní");
  EXPECT_EQ(core::DriveHint(inventory, -1), "Vybrané disky");
  EXPECT_EQ(core::DriveHint(inventory, 8), "Vybrané disky");
}

TEST_F(Inventory, DriveMinimumsOnlyForFixedAndNoRoot) {
  defineAllKinds();
  rebuild(true);
  std::ofstream(fake.environment.systemDir + "/Quarl95v42.ini")
      << "[DiskChecking]\nDisk C:=100\nDisk H:=50\nDisk L:=$20\n";
  bool firstLoadDone = true;
  core::Settings settings;
  platform::Platform services = fake.services();
  core::SettingsContext context{services, settings, inventory, firstLoadDone, "C:\\"};
  core::ApplyDriveMinimums(context);
  EXPECT_EQ(inventory.Disks[1].MinFreeMB, 100);
  EXPECT_EQ(inventory.Disks[1].WarnBelowMB, 100);
  EXPECT_EQ(inventory.Disks[5].MinFreeMB, 0);  // H: is a network drive
  EXPECT_EQ(inventory.Disks[7].MinFreeMB, 32);
  EXPECT_EQ(inventory.Disks[7].WarnBelowMB, 32);
}

// Drives that answer the first size query of a refresh and no later one: a drive that stops
// answering between its free-space figure and its percentage.
class AnswersOnce : public platform::fake::FakeDrives {
 public:
  bool diskSize(char letter, long double& total, long double& free) override {
    return ++asked[letter] == 1 && FakeDrives::diskSize(letter, total, free);
  }
  std::map<char, int> asked;
};

// The percentage of a drive whose second query fails is taken from the figures just read,
// not shown as "0 %" (no free space) when nothing says so; sizes beyond 32 bits of
// megabytes and 2 TiB come out whole.
TEST(InventoryPercent, ADriveThatStopsAnsweringKeepsTheFiguresJustRead) {
  constexpr long double TiB = 1099511627776.0L;
  AnswersOnce drives;
  drives.set('C', drive(platform::DRIVE_FIXED, true, 3 * TiB, 1.5L * TiB));
  drives.set('D', drive(platform::DRIVE_REMOTE, true, 8 * TiB, 2 * TiB));
  core::DriveInventory inventory;
  const core::InventoryListing listing =
      core::CheckFreeSpaces(drives, inventory, SizeUnit::MegaBytes, true, false, {});
  EXPECT_EQ(listing.lines,
            (std::vector<std::string>{"C: 1,572,864 (50 %)", "D: 2,097,152 (25 %)"}));
}

}  // namespace
