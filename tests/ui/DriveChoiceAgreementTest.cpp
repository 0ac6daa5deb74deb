// The ZodeRarodev dialog and zoderarodev preselect the same drives: the same machine of
// fixed, CD-ROM, removable and network drives is given to the window as fake drives and to
// the command-line tool as a hand-written drive map, and the drives each one would search
// are compared for every combination of the three automatic selections.

#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cli/CliFixture.h"
#include "core/DriveInventory.h"
#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TDiskClean.h"

namespace {

struct MachineDrive {
  char letter;
  unsigned kind;
  const char* mapKind;
};
const MachineDrive kMachine[] = {
    {'C', platform::DRIVE_FIXED, "fixed"},         {'D', platform::DRIVE_CDROM, "cdrom"},
    {'E', platform::DRIVE_REMOVABLE, "removable"}, {'F', platform::DRIVE_REMOTE, "remote"},
    {'G', platform::DRIVE_FIXED, "fixed"},         {'H', platform::DRIVE_REMOTE, "remote"}};

class DriveChoiceAgreement : public clitest::CliTest {
 protected:
  platform::fake::FakePlatform fake;

  void SetUp() override {
    CliTest::SetUp();
    testsupport::EnsureApplication();
    std::ofstream map(side.path("system/drives.map"));
    for (const MachineDrive& d : kMachine) {
      const std::string folder = drive.folder(std::string(1, d.letter)).string();
      // One junk file per drive shows in the tool's rows which drives it searched.
      std::ofstream(folder + "/mark.junk") << "x";
      map << d.letter << ": " << folder << ' ' << d.mapKind << '\n';
      fake.drives.set(d.letter, {d.kind, 1e9, 5e8, true, "", 1, "ext4", 255, folder});
    }
  }

  std::set<char> windowChoice(bool fixed, bool removable, bool network) {
    AppContext app(fake.services());
    core::CheckFreeSpaces(fake.drives, app.inventory, app.settings.showFreeSpaceIn, false, false,
                          {});
    app.settings.autoSelectFixed = fixed;
    app.settings.autoSelectRemovable = removable;
    app.settings.autoSelectNetwork = network;
    TDiskClean dialog(app);
    dialog.show();
    std::set<char> letters;
    for (int line : dialog.selectedLines())
      letters.insert(
          app.inventory.Disks[static_cast<std::size_t>(dialog.DriveMap[line].record)].Letter);
    dialog.hide();
    return letters;
  }

  std::set<char> toolChoice(bool fixed, bool removable, bool network) {
    writeSettings(std::string("[ZodeRarodev]\nAuto Select Fixed=") + (fixed ? "1" : "0") +
                  "\nAuto Select Removable=" + (removable ? "1" : "0") + "\n");
    std::vector<std::string> arguments{"clean", "--groups", "1", "--mask", "*.junk"};
    if (network) arguments.push_back("--network");
    const clitest::Outcome outcome = run(arguments);
    std::set<char> letters;
    for (const std::string& row : lines(outcome.out)) {
      const std::size_t tab = row.find('\t');
      if (tab != std::string::npos && tab + 1 < row.size())
        letters.insert(static_cast<char>(std::toupper(static_cast<unsigned char>(row[tab + 1]))));
    }
    return letters;
  }
};

TEST_F(DriveChoiceAgreement, WindowAndCommandLinePreselectTheSameDrives) {
  for (int bits = 0; bits < 8; ++bits) {
    const bool fixed = bits & 1, removable = bits & 2, network = bits & 4;
    const std::set<char> window = windowChoice(fixed, removable, network);
    EXPECT_EQ(toolChoice(fixed, removable, network), window) << "choice " << bits;
    // The machine has each kind, so every choice of kinds shows in the letters.
    EXPECT_EQ(window.count('F') > 0, network) << bits;
    EXPECT_EQ(window.count('E') > 0, removable) << bits;
    EXPECT_EQ(window.count('C') > 0, fixed) << bits;
    EXPECT_EQ(window.count('D'), 0u) << "CD-ROMs are never searched";
  }
}

}  // namespace
