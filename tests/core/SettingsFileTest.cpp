#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include "core/IniValues.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "platform/OwnFiles.h"
#include "platform/fake/FakePlatform.h"
#include "support/HangFsMount.h"
#include "support/TempTree.h"

namespace {

using core::KeyType;
using core::SettingKey;
using core::Settings;

// "section/key=value" for every row of the key table, as the settings hold it.
std::vector<std::string> snapshot(Settings& s) {
  std::vector<std::string> values;
  for (const SettingKey& row : core::SettingsKeys()) {
    std::string value;
    switch (row.type) {
      case KeyType::Boolean:
        value = core::BoolToIni(row.boolean(s, row.index));
        break;
      case KeyType::Integer:
        value = core::IntToIni(row.integer(s, row.index));
        break;
      case KeyType::String:
        value = row.text(s, row.index);
        break;
      case KeyType::SizeUnitText:
        value = core::SizeUnitToIni(row.unit(s, row.index));
        break;
      case KeyType::ActionText:
        value = core::ActionToIni(row.action(s, row.index));
        break;
      default:
        continue;
    }
    values.push_back(row.section + "/" + row.key + "=" + value);
  }
  return values;
}

// Gives every row its own value, different from the default and inside its range.
void changeEveryValue(Settings& s) {
  int counter = 2;
  for (const SettingKey& row : core::SettingsKeys()) {
    ++counter;
    switch (row.type) {
      case KeyType::Boolean:
        row.boolean(s, row.index) = !row.boolean(s, row.index);
        break;
      case KeyType::Integer: {
        int& value = row.integer(s, row.index);
        value = value + counter <= row.maximum ? value + counter : row.minimum;
        break;
      }
      case KeyType::String:
        row.text(s, row.index) = "value " + std::to_string(counter);
        break;
      case KeyType::SizeUnitText:
        row.unit(s, row.index) = core::SizeUnit::KiloBytes;
        break;
      case KeyType::ActionText:
        row.action(s, row.index) = core::DoubleClickAction::Explore;
        break;
      default:
        break;
    }
  }
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsFile : public ::testing::Test {
 protected:
  std::string iniPath() const { return fake.environment.systemDir + "/Quarl95v42.ini"; }
  void writeIni(const std::string& text) { std::ofstream(iniPath(), std::ios::binary) << text; }
  void setDrive(int position, char letter, unsigned kind) {
    inventory.Disks[position].Letter = letter;
    inventory.Disks[position].DriveType = static_cast<std::uint16_t>(kind);
  }

  platform::fake::FakePlatform fake;
  platform::Platform services = fake.services();
  Settings settings;
  core::DriveInventory inventory;
  bool firstLoadDone = false;
  // A deadline no save of these tests comes near, also in the slow sanitizer builds; the
  // tests of the deadline set their own.
  core::SettingsContext context{services,      settings,        inventory,
                                firstLoadDone, "C:\\Program\\", std::chrono::seconds(60)};
};

TEST(SettingsKeys, EveryKeyHasItsOwnMember) {
  Settings defaults;
  const auto base = snapshot(defaults);
  const auto& rows = core::SettingsKeys();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SettingKey& row = rows[i];
    Settings changed;
    switch (row.type) {
      case KeyType::Boolean:
        row.boolean(changed, row.index) = !row.boolean(changed, row.index);
        break;
      case KeyType::Integer:
        row.integer(changed, row.index) += 1;
        break;
      case KeyType::String:
        row.text(changed, row.index) += "x";
        break;
      case KeyType::SizeUnitText:
        row.unit(changed, row.index) = core::SizeUnit::Bytes;
        break;
      case KeyType::ActionText:
        row.action(changed, row.index) = core::DoubleClickAction::Scan;
        break;
      default:
        continue;
    }
    const auto after = snapshot(changed);
    int differences = 0;
    for (std::size_t k = 0; k < after.size(); ++k) differences += after[k] != base[k];
    EXPECT_EQ(differences, 1) << row.section << "/" << row.key;
  }
}

TEST_F(SettingsFile, MissingFileGivesEveryDefault) {
  changeEveryValue(settings);
  inventory.Disks[0].MinFreeMB = inventory.Disks[0].WarnBelowMB = 5;
  core::ReadINIs(context);

  Settings defaults;  // the fake has no home folder, so no default move folder either
  defaults.usingFont = settings.usingFont;  // the font held before the load is the default
  defaults.usingFontSize = settings.usingFontSize;
  EXPECT_EQ(snapshot(settings), snapshot(defaults));
  EXPECT_EQ(settings.showFreeSpaceIn, core::SizeUnit::MegaBytes);
  EXPECT_EQ(inventory.Disks[0].MinFreeMB, 0);
  EXPECT_EQ(inventory.Disks[0].WarnBelowMB, 0);
  EXPECT_TRUE(firstLoadDone);
  // "Run Quarl On StartUp" defaults to on: the autostart entry is written.
  EXPECT_EQ(fake.autostart.writes, 1);
  EXPECT_EQ(fake.autostart.commandLine, "/opt/tarnwick95/tarnwick95 /m");
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(iniPath()));  // loading never creates the file
}

TEST_F(SettingsFile, FontDefaultsToTheFontHeldBeforeTheLoad) {
  settings.usingFont = "DejaVu Sans";
  settings.usingFontSize = 10;
  core::ReadINIs(context);
  EXPECT_EQ(settings.usingFont, "DejaVu Sans");
  EXPECT_EQ(settings.usingFontSize, 10);
  writeIni("[Config]\nUsing Font=Liberation Serif\nUsing Font Size=12\n");
  core::ReadINIs(context);
  EXPECT_EQ(settings.usingFont, "Liberation Serif");
  EXPECT_EQ(settings.usingFontSize, 12);
}

TEST_F(SettingsFile, GarbageFileGivesDefaults) {
  std::mt19937 random(11);
  std::string garbage(50000, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  writeIni(garbage + "\n[Config]\nAuto Refresh Interval=12abc\nMenu Style=\n");
  core::ReadINIs(context);
  Settings defaults;
  EXPECT_EQ(snapshot(settings), snapshot(defaults));
}

TEST_F(SettingsFile, SaveThenLoadGivesBackEveryValue) {
  changeEveryValue(settings);
  inventory.Disks[0].MinFreeMB = 77;
  ASSERT_TRUE(core::WriteINIs(context));
  const auto saved = snapshot(settings);

  Settings loaded;
  core::DriveInventory otherInventory;
  bool otherFirst = false;
  core::SettingsContext again{services, loaded, otherInventory, otherFirst, "C:\\Program\\"};
  core::ReadINIs(again);
  auto expected = saved;
  for (std::string& line : expected)  // the one rule that changes a value on saving
    if (line.rfind("ZodeRarodev (TempDirs)/Other Dirs=", 0) == 0) line += "\\";
  EXPECT_EQ(snapshot(loaded), expected);
  EXPECT_EQ(otherInventory.Disks[0].MinFreeMB, 77);
  EXPECT_EQ(otherInventory.Disks[0].WarnBelowMB, 77);
}

TEST_F(SettingsFile, NewFileHasSectionsInOrder) {
  ASSERT_TRUE(core::WriteINIs(context));
  std::string text = readBytes(iniPath());
  const char* sections[] = {"[Screen]",
                            "[Panel]",
                            "[Config]",
                            "[DetailInfo]",
                            "[DiskChecking]",
                            "[Scan Tool]",
                            "[Defrag Tool]",
                            "[ZodeRarodev]",
                            "[ZodeRarodev (Group1)]",
                            "[ZodeRarodev (Group6)]",
                            "[ZodeRarodev (TempDirs)]",
                            "[ZodeRarodev (BigFiles)]",
                            "[ZodeRarodev (Twins)]",
                            "[ZodeRarodev (Safety)]"};
  std::size_t last = 0;
  for (const char* section : sections) {
    std::size_t at = text.find(std::string(section) + "\n");
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GT(at + 1, last) << section;
    last = at + 1;
  }
  EXPECT_NE(text.find("\nShow Free Space In=MB\n"), std::string::npos);
  EXPECT_NE(text.find("\nDoubleClick on DirList do=Detail Info\n"), std::string::npos);
  EXPECT_NE(text.find("\nRun Quarl On StartUp=1\n"), std::string::npos);
  EXPECT_NE(text.find("[ZodeRarodev (Group2)]\nName=Soubory čti mě\n"), std::string::npos);
}

// The guards live in a section of their own; their values come back, the age clamped to its
// field's range.
TEST_F(SettingsFile, SafetyKeysRoundTrip) {
  writeIni(
      "[ZodeRarodev (Safety)]\nKeep List=/home/a;/srv/x%3By\nSkip Files In Use=0\n"
      "Minimum Age Hours=123456\n");
  core::ReadINIs(context);
  EXPECT_EQ(settings.keepList, "/home/a;/srv/x%3By");
  EXPECT_FALSE(settings.skipFilesInUse);
  EXPECT_EQ(settings.minimumAgeHours, 99999);
  settings.minimumAgeHours = 6;
  ASSERT_TRUE(core::WriteINIs(context));
  const std::string text = readBytes(iniPath());
  EXPECT_NE(text.find("[ZodeRarodev (Safety)]\nKeep List=/home/a;/srv/x%3By\nSkip Files In "
                      "Use=0\nMinimum Age Hours=6\n"),
            std::string::npos);
}

// The content choices of the twin search live in a section of their own.
TEST_F(SettingsFile, TwinContentKeysRoundTrip) {
  writeIni("[ZodeRarodev (Twin Content)]\nCheck Content=1\nAny Name=1\n");
  core::ReadINIs(context);
  EXPECT_TRUE(settings.twinsCheckContent);
  EXPECT_TRUE(settings.twinsAnyName);
  settings.twinsAnyName = false;
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_NE(
      readBytes(iniPath()).find("[ZodeRarodev (Twin Content)]\nCheck Content=1\nAny Name=0\n"),
      std::string::npos);
}

TEST_F(SettingsFile, FirstLoadOnlyKeysAreIgnoredLater) {
  writeIni(
      "[Screen]\nXposit=5\n[Panel]\nShow SpeedBar=0\n"
      "[Config]\nAuto Refresh Interval=20\n"
      "[DiskChecking]\nGlobal setting=70\n"
      "[ZodeRarodev]\nGroup 3 Checked=1\nGroup 2 Checked=0\n");
  core::ReadINIs(context);
  EXPECT_EQ(settings.xPosit, 5);
  EXPECT_FALSE(settings.showSpeedBar);
  EXPECT_TRUE(settings.groupChecked[2]);
  EXPECT_TRUE(settings.cleanGroups[1].Checked);  // mirrored into the group itself
  EXPECT_FALSE(settings.cleanGroups[0].Checked);
  EXPECT_EQ(inventory.Disks[0].WarnBelowMB, 70);

  settings.xPosit = 300;  // the user moved the window
  writeIni(
      "[Screen]\nXposit=6\n[Panel]\nShow SpeedBar=1\n"
      "[Config]\nAuto Refresh Interval=30\n"
      "[DiskChecking]\nGlobal setting=80\n"
      "[ZodeRarodev]\nGroup 3 Checked=0\n");
  core::ReadINIs(context);
  EXPECT_EQ(settings.xPosit, 300);
  EXPECT_FALSE(settings.showSpeedBar);
  EXPECT_TRUE(settings.groupChecked[2]);
  EXPECT_EQ(settings.autoRefreshInterval, 30);
  EXPECT_EQ(inventory.Disks[0].MinFreeMB, 80);
  EXPECT_EQ(inventory.Disks[0].WarnBelowMB, 70);
}

TEST_F(SettingsFile, DiskKeysOnlyForFixedAndNoRootDrives) {
  setDrive(1, 'C', platform::DRIVE_FIXED);
  setDrive(2, 'D', platform::DRIVE_CDROM);
  setDrive(3, 'E', platform::DRIVE_NO_ROOT_DIR);
  setDrive(4, 'F', platform::DRIVE_REMOTE);
  writeIni("[DiskChecking]\nDisk C:=10\nDisk D:=20\nDisk E:=30\nDisk F:=40\n");
  core::ReadINIs(context);
  EXPECT_EQ(inventory.Disks[1].MinFreeMB, 10);
  EXPECT_EQ(inventory.Disks[1].WarnBelowMB, 10);
  EXPECT_EQ(inventory.Disks[2].MinFreeMB, 0);
  EXPECT_EQ(inventory.Disks[3].WarnBelowMB, 30);
  EXPECT_EQ(inventory.Disks[4].MinFreeMB, 0);

  inventory.Disks[1].MinFreeMB = 15;
  inventory.Disks[1].WarnBelowMB = 99;  // never saved
  inventory.Disks[2].MinFreeMB = 55;    // a CD: never saved
  ASSERT_TRUE(core::WriteINIs(context));
  std::string text = readBytes(iniPath());
  EXPECT_NE(text.find("Disk C:=15\nDisk D:=20\nDisk E:=30\nDisk F:=40\n"), std::string::npos);
  EXPECT_EQ(text.find("Disk G:"), std::string::npos);
}

TEST_F(SettingsFile, TextChoicesAndRanges) {
  struct Case {
    const char* section;
    const char* key;
    const char* stored;
    std::function<std::string(const Settings&)> held;
    const char* expected;
  };
  auto unit = [](const Settings& s) { return core::SizeUnitToIni(s.showFreeSpaceIn); };
  auto action = [](const Settings& s) { return core::ActionToIni(s.doubleClickOnDirList); };
  const Case cases[] = {
      {"Panel", "Show Free Space In", "kb", unit, "kB"},
      {"Panel", "Show Free Space In", "b", unit, "B"},
      {"Panel", "Show Free Space In", "GB", unit, "MB"},  // unchanged
      {"Config", "DoubleClick on DirList do", "explore", action, "Explore"},
      {"Config", "DoubleClick on DirList do", "SCAN", action, "Scan"},
      {"Config", "DoubleClick on DirList do", "detail info", action, "Detail Info"},
      {"Config", "DoubleClick on DirList do", "Open", action, ""},  // no button checked
      {"Config", "Show Quarl in", "5",
       [](const Settings& s) { return std::to_string(s.showQuarlIn); }, "5"},
      {"Config", "Menu Style", "$3", [](const Settings& s) { return std::to_string(s.menuStyle); },
       "3"},
      {"ZodeRarodev (BigFiles)", "Selection Selected", "1",
       [](const Settings& s) { return std::to_string(s.bigSelection); }, "1"},
      {"Config", "Auto Refresh Interval", "0",
       [](const Settings& s) { return std::to_string(s.autoRefreshInterval); }, "1"},
      {"Config", "Auto Refresh Interval", "100000",
       [](const Settings& s) { return std::to_string(s.autoRefreshInterval); }, "9999"},
      {"DiskChecking", "Checking Interval", "-5",
       [](const Settings& s) { return std::to_string(s.checkingInterval); }, "1"},
      {"ZodeRarodev", "Don't Be Interested In Files Lower Than", "0",
       [](const Settings& s) { return std::to_string(s.dontBeInterestedInFilesLowerThan); }, "1"},
      {"ZodeRarodev", "Search Threads", "65",
       [](const Settings& s) { return std::to_string(s.searchThreads); }, "64"},
      {"ZodeRarodev", "Search Threads", "-2",
       [](const Settings& s) { return std::to_string(s.searchThreads); }, "0"},
      {"ZodeRarodev (BigFiles)", "Search for bigger files than (kB)", "5000",
       [](const Settings& s) { return std::to_string(s.biggerThanKB); }, "999"},
      {"ZodeRarodev (BigFiles)", "Search for bigger files than (MB)", "-1",
       [](const Settings& s) { return std::to_string(s.biggerThanMB); }, "0"},
      {"ZodeRarodev (BigFiles)", "Search for X greater files", "x",
       [](const Settings& s) { return std::to_string(s.greaterFilesCount); }, "1"},
  };
  for (const Case& c : cases) {
    Settings fresh;
    bool first = false;
    core::SettingsContext load{services, fresh, inventory, first, "C:\\"};
    writeIni(std::string("[") + c.section + "]\n" + c.key + "=" + c.stored + "\n");
    core::ReadINIs(load);
    EXPECT_EQ(c.held(fresh), c.expected) << c.key << "=" << c.stored;
  }
}

TEST_F(SettingsFile, DoubleClickChoiceIsSavedInItsOwnSpelling) {
  writeIni("[Config]\nDoubleClick on DirList do=explore\n");
  core::ReadINIs(context);
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_NE(readBytes(iniPath()).find("[Config]\nDoubleClick on DirList do=Explore\n"),
            std::string::npos);
}

TEST_F(SettingsFile, OtherDirsGainsABackslashOnce) {
  settings.otherDirs = "C:\\TEMP";
  ASSERT_TRUE(core::WriteINIs(context));
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_NE(readBytes(iniPath()).find("\nOther Dirs=C:\\TEMP\\\n"), std::string::npos);
  core::ReadINIs(context);
  EXPECT_EQ(settings.otherDirs, "C:\\TEMP\\");
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_NE(readBytes(iniPath()).find("\nOther Dirs=C:\\TEMP\\\n"), std::string::npos);
  settings.otherDirs = "";
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_NE(readBytes(iniPath()).find("\nOther Dirs=\n"), std::string::npos);
}

// A string is read up to 2047 characters, but a list of folders or masks comes back whole:
// cut there, its last entry would name another folder or mask ("C:\\data\\" in place of
// "C:\\data\\old-builds\\", "*" in place of "*.tmp") and the entries after it would be lost.
TEST_F(SettingsFile, ListsOfFoldersAndMasksComeBackWhole) {
  const std::string longName(2034, 'p');  // with "C:\\", "\\;" and "C:\\data\\": 2047
  settings.otherDirs = "C:\\" + longName + "\\;C:\\data\\old-builds\\;C:\\more\\";
  settings.cleanGroups[0].IncludeMasks = std::string(2045, 'x') + ";*.tmp;*.bak";
  settings.cleanGroups[0].NegativeMasks = std::string(2045, 'y') + ";*.doc";
  settings.keepList = "/" + std::string(2100, 'k') + ";/home/u/thesis";
  settings.cleanGroups[0].Name = std::string(3000, 'n');
  ASSERT_TRUE(core::WriteINIs(context));

  Settings loaded;
  core::DriveInventory otherInventory;
  bool otherFirst = false;
  core::SettingsContext again{services, loaded, otherInventory, otherFirst, "C:\\Program\\"};
  core::ReadINIs(again);
  EXPECT_EQ(loaded.otherDirs, settings.otherDirs);
  EXPECT_EQ(loaded.cleanGroups[0].IncludeMasks, settings.cleanGroups[0].IncludeMasks);
  EXPECT_EQ(loaded.cleanGroups[0].NegativeMasks, settings.cleanGroups[0].NegativeMasks);
  EXPECT_EQ(loaded.keepList, settings.keepList);
  EXPECT_EQ(loaded.cleanGroups[0].Name, std::string(2047, 'n')) << "other strings are cut";

  // A line longer than the readers take would make the whole file unreadable at the next load
  // (every default, the keep list gone): such a save fails and leaves the file as it was.
  const std::string before = readBytes(iniPath());
  settings.keepList += ";/" + std::string(platform::kMaxLineBytes, 'k');
  EXPECT_FALSE(core::WriteINIs(context));
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Unable to write to Quarl95v42.ini");
  EXPECT_EQ(readBytes(iniPath()), before);
}

TEST_F(SettingsFile, SaveKeepsUnknownContent) {
  writeIni("; mine\r\n[Config]\r\nMy Own Key=keep\r\nMenu Style=3\r\n[Extra]\r\na=b\r\n");
  ASSERT_TRUE(core::WriteINIs(context));
  std::string text = readBytes(iniPath());
  EXPECT_EQ(text.rfind("; mine\r\n[Config]\r\nMy Own Key=keep\r\nMenu Style=2\r\n", 0), 0u);
  EXPECT_NE(text.find("[Extra]\r\na=b\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // every new line ends in CRLF too
}

TEST_F(SettingsFile, UnwritableSystemDirectoryShowsTheErrorBox) {
  // A folder that cannot be made: its parent is a plain file.
  std::ofstream(fake.environment.systemDir + "/plain") << "x";
  fake.environment.systemDir += "/plain/missing";
  settings.runOnStartUp = true;
  EXPECT_FALSE(core::WriteINIs(context));
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].owner, "");
  EXPECT_EQ(fake.boxes.shown[0].text, "Unable to write to Quarl95v42.ini");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Tarnwick95");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  EXPECT_EQ(fake.autostart.writes, 0);  // nothing after the failing key
}

// The settings folder is made by the first save, private, with its missing parents.
TEST_F(SettingsFile, TheFirstSaveMakesAPrivateSettingsFolder) {
  const std::string parent = fake.environment.systemDir + "/config";
  fake.environment.systemDir = parent + "/tarnwick95";
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_TRUE(std::ifstream(iniPath()).good());
  for (const std::string& folder : {parent, fake.environment.systemDir}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
}

TEST_F(SettingsFile, RunOnStartUpKeepsTheAutostartEntryInStep) {
  writeIni("[Config]\nRun Quarl On StartUp=0\n");
  fake.autostart.present = true;
  core::ReadINIs(context);
  EXPECT_EQ(fake.autostart.removes, 1);
  EXPECT_EQ(fake.autostart.writes, 0);
  settings.runOnStartUp = true;
  ASSERT_TRUE(core::WriteINIs(context));
  EXPECT_EQ(fake.autostart.writes, 1);

  // A failed write is reported by every load and save, and they go on.
  fake.autostart.writable = false;
  core::ReadINIs(context);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].owner, "TMainForm");
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Chyba při zápisu do registru Windows, kontaktujte prosím autora - "
            "tarnwick95@example.org");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Vážná chyba");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);
  EXPECT_TRUE(core::WriteINIs(context));
  EXPECT_EQ(fake.boxes.shown.size(), 2u);
}

}  // namespace

// A settings file that another user could have written steers nothing: every value is the
// default, the load says why, and the save does not replace their file.
TEST_F(SettingsFile, FileOthersCouldWriteGivesDefaultsAndAReason) {
  writeIni("[ZodeRarodev (TempDirs)]\nOther Dirs=C:\\home\\victim\\\n");
  ::chmod(iniPath().c_str(), 0666);
  core::ReadINIs(context);
  EXPECT_EQ(settings.otherDirs, Settings().otherDirs);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Do souboru " + iniPath() +
                                          " mohou zapisovat i jiní uživatelé.\n"
                                          "Platí výchozí nastavení.");
  EXPECT_EQ(fake.boxes.shown[0].style, platform::MB_OK | platform::MB_ICONSTOP);

  if (::geteuid() != 0) GTEST_SKIP() << "giving the file to another user needs root";
  ::chmod(iniPath().c_str(), 0644);
  ASSERT_EQ(::chown(iniPath().c_str(), 4242, 4242), 0);
  EXPECT_FALSE(core::WriteINIs(context));
  EXPECT_EQ(fake.boxes.shown.back().text, "Unable to write to Quarl95v42.ini");
  EXPECT_EQ(readBytes(iniPath()), "[ZodeRarodev (TempDirs)]\nOther Dirs=C:\\home\\victim\\\n");
}

// A file beyond the readers' limits (a line too long, or the file cut at its size limit)
// counts as broken: defaults, and the first save keeps the old file beside as
// "Quarl95v42.ini.bad" instead of losing it.
TEST_F(SettingsFile, FileOverTheLimitsGivesDefaultsAndIsKeptOnSave) {
  const std::string bigs[] = {
      "[Config]\nMenu Style=1\n" + std::string(platform::kMaxLineBytes + 1, 'x') + "\n",
      "[Config]\nMenu Style=1\n" + std::string(platform::kMaxFileBytes, '\n') + "xxxx=1\n",
  };
  for (const std::string& big : bigs) {
    SCOPED_TRACE(big.size());
    std::remove((iniPath() + ".bad").c_str());
    writeIni(big);
    core::ReadINIs(context);
    EXPECT_EQ(settings.menuStyle, Settings().menuStyle);
    EXPECT_TRUE(fake.boxes.shown.empty());
    ASSERT_TRUE(core::WriteINIs(context));
    EXPECT_TRUE(readBytes(iniPath() + ".bad") == big);
    EXPECT_EQ(readBytes(iniPath()).find("xxxx"), std::string::npos);
    core::ReadINIs(context);  // the new file loads as usual
    ASSERT_TRUE(core::WriteINIs(context));
    EXPECT_TRUE(readBytes(iniPath() + ".bad") == big) << "only the first save keeps the old file";
  }
}

// The default move folder is the user's own ~/FileMove, written with the drive letter of the
// drive that holds it; a home on no drive, or one that cannot be written with drive letters,
// gives no default (a move then asks for a folder).
TEST_F(SettingsFile, DefaultMoveFolderIsFileMoveInTheUsersHome) {
  platform::fake::FakeDrive root, data;
  root.directory = "/";
  data.directory = "/srv/Data";
  fake.drives.set('C', root);
  fake.drives.set('D', data);
  const std::pair<const char*, const char*> cases[] = {
      {"/srv/Data/Anna", "D:\\Anna\\FileMove\\"},
      {"/home/Boris/", "C:\\home\\Boris\\FileMove\\"},
      {"/home/a\\b", ""},
      {"", ""},
  };
  for (auto [home, expected] : cases) {
    fake.environment.homeDir = home;
    EXPECT_EQ(core::DefaultMoveDir(services), expected) << home;
  }
  fake.drives.remove('C');
  fake.environment.homeDir = "/home/Boris";
  firstLoadDone = false;
  core::ReadINIs(context);
  EXPECT_EQ(settings.defaultMoveDir, "");
  fake.environment.homeDir = "/srv/Data/Anna";
  core::ReadINIs(context);
  EXPECT_EQ(settings.defaultMoveDir, "D:\\Anna\\FileMove\\");
}

namespace {

// A save whose file does not answer (a settings folder on a hung mount, here a save held
// at its first step until the test writes into a pipe) fails with the error box once its
// deadline has passed, without waiting for the file; the held save finishes on its own.
TEST_F(SettingsFile, SaveThatDoesNotAnswerFailsAtItsDeadline) {
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  platform::setSaveStepHook([&gate](platform::SaveStep step) {
    char byte;
    if (step == platform::SaveStep::TemporaryWritten) (void)!::read(gate[0], &byte, 1);
  });
  context.saveDeadline = std::chrono::milliseconds(200);
  settings.runOnStartUp = true;
  EXPECT_FALSE(core::WriteINIs(context));
  platform::setSaveStepHook({});
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Unable to write to Quarl95v42.ini");
  EXPECT_EQ(fake.autostart.writes, 0);
  EXPECT_FALSE(std::ifstream(iniPath()).good()) << "the save was waited for";

  ASSERT_EQ(::write(gate[1], "x", 1), 1);
  bool saved = false;
  for (int i = 0; i < 3000 && !saved; ++i) {
    saved = std::ifstream(iniPath()).good();
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(saved) << "the late save still ends its work";
  ::close(gate[0]);
  ::close(gate[1]);
}

}  // namespace

namespace {

// A settings folder on a real mount that has stopped answering: the save fails at its
// deadline, and the process that asked can still end (a thread blocked in the mount's
// request would keep it from ending).
TEST_F(SettingsFile, SaveIntoAHungMountFailsAndLeavesTheProcessFreeToEnd) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  constexpr int kFailedInTime = 0, kSaved = 1;
  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        std::ofstream(control) << "on";
        fake.environment.systemDir = mount + "/sub";
        context.saveDeadline = std::chrono::milliseconds(200);
        // The process that saves must end while the mount still hangs.
        const pid_t saver = fork();
        if (saver == 0) _exit(core::WriteINIs(context) ? kSaved : kFailedInTime);
        const int status = testsupport::WaitOrKill(saver, std::chrono::seconds(20));
        return WIFEXITED(status) ? WEXITSTATUS(status) : testsupport::kNotEnded;
      },
      std::chrono::seconds(30));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  EXPECT_EQ(result, kFailedInTime) << "the save into the hung mount held its process up";
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the save never met the hang";
}

}  // namespace

namespace {

// The settings folder on a mount that stops answering at the start: the load gives up at its
// deadline with a note and the defaults, leaves the autostart entry alone, and no save
// replaces the user's file with those defaults until a load has succeeded.
TEST_F(SettingsFile, AnUnansweredLoadGivesDefaultsAndWithholdsEverySave) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  // Where the user's real file is once the folder answers again.
  const std::string real = side.folder("real").string();
  const std::string ownFile = "[Config]\nUnit=B\n[Panel]\nAuto Refresh=0\n";
  std::ofstream(real + "/Quarl95v42.ini") << ownFile;
  const std::string report = side.path("report").string();

  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        std::ofstream(control) << "on";
        std::ofstream out(report);
        auto check = [&out](bool holds, const char* what) {
          if (!holds) out << what << "\n";
        };
        fake.environment.systemDir = mount + "/sub";
        context.loadDeadline = std::chrono::milliseconds(200);
        settings.autoRefreshEnabled = true;
        core::ReadINIs(context);
        check(fake.boxes.shown.size() == 1 &&
                  fake.boxes.shown[0].text.find("neodpověděl") != std::string::npos,
              "no note that the file did not answer");
        check(settings.fileUnanswered && firstLoadDone, "the load did not end unanswered");
        check(fake.autostart.writes == 0 && fake.autostart.removes == 0,
              "the autostart entry followed defaults");
        // The folder answers again (here: the real one), but the values are still defaults.
        fake.environment.systemDir = real;
        check(!core::WriteINIs(context), "a save of the defaults was reported done");
        check(fake.boxes.shown.size() == 2 &&
                  fake.boxes.shown[1].text.find("neuložilo") != std::string::npos,
              "the withheld save was not told");
        check(readBytes(real + "/Quarl95v42.ini") == ownFile, "the user's file was replaced");
        // A later load that is answered gives the file's values, and saves work again.
        core::ReadINIs(context);
        check(!settings.fileUnanswered, "a load that was answered still withholds saves");
        check(!settings.autoRefreshEnabled, "the answered load gave no values of the file");
        check(core::WriteINIs(context), "the save after an answered load failed");
        return 0;
      },
      std::chrono::seconds(30));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(result, 0) << "the load from the hung mount held its process up";
  EXPECT_EQ(readBytes(report), "");
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the load never met the hang";
}

}  // namespace
