// How the watcher's settings come back from the settings file: the interval's range, and
// which re-armed limits a later read (a cancelled dialog) resets.
#include <gtest/gtest.h>

#include <fstream>

#include "core/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "platform/fake/FakePlatform.h"
#include "watcher/DiskChecks.h"

namespace {

// Writes the settings file into the fake system directory and reads it back through
// core::ReadINIs. `context` binds references to the members declared above it, so it must stay
// declared last.
class WatchSettings : public ::testing::Test {
 protected:
  void writeFile(const std::string& text) {
    std::ofstream(fake.environment.systemDir + "/" + core::kSettingsFileName) << text;
  }
  void read() { core::ReadINIs(context); }

  platform::fake::FakePlatform fake;
  platform::Platform services = fake.services();
  core::Settings settings;
  core::DriveInventory inventory;
  bool firstLoadDone = false;
  core::SettingsContext context{services, settings, inventory, firstLoadDone, "C:\\"};
};

TEST_F(WatchSettings, CheckingIntervalIsBroughtIntoItsRange) {
  const struct {
    const char* stored;
    int loaded;
  } cases[] = {{"0", 1}, {"20000", 9999}, {"30", 30}, {"abc", 10}};
  for (const auto& c : cases) {
    writeFile(std::string("[DiskChecking]\nChecking Interval=") + c.stored + "\n");
    read();
    EXPECT_EQ(settings.checkingInterval, c.loaded) << c.stored;
  }
}

TEST_F(WatchSettings, ALaterReadResetsDriveLimitsButKeepsTheGlobalOneAndSwitches) {
  inventory.DiskCount = 2;
  inventory.Disks[1].Letter = 'C';
  inventory.Disks[1].DriveType = platform::DRIVE_FIXED;
  inventory.Disks[1].FreeBytes = 300 * 1048576.0L;
  inventory.Disks[2].Letter = 'D';
  inventory.Disks[2].DriveType = platform::DRIVE_FIXED;
  writeFile("[DiskChecking]\nGlobal setting=500\nDisk C:=400\n");
  read();
  ASSERT_EQ(inventory.Disks[0].WarnBelowMB, 500);
  ASSERT_EQ(inventory.Disks[1].WarnBelowMB, 400);

  // Limits lowered in the alert, D: switched off; then a dialog is cancelled.
  inventory.Disks[0].WarnBelowMB = 100;
  inventory.Disks[1].WarnBelowMB = 100;
  inventory.Disks[2].WatchOff = true;
  // The second read stands for a cancelled dialog rereading the file.
  read();

  EXPECT_EQ(inventory.Disks[0].WarnBelowMB, 100);
  // D: has no key in the file, and its WatchOff survives the reread.
  EXPECT_EQ(inventory.Disks[1].WarnBelowMB, 400);
  EXPECT_TRUE(inventory.Disks[2].WatchOff);
  watcher::AlertList alert;
  EXPECT_TRUE(watcher::DiskChecks(inventory, false, false, alert));
  // C: has 300 MB free, under the reread 400 MB limit, while D: is switched off.
  EXPECT_EQ(alert.lines, std::vector<std::string>{"Disk C:"});
}

}  // namespace
