/*
 * Drives ToolLauncher through two parameter tables and some single tests, all on a fake platform.
 * Each launch case edits default Settings and a five-line inventory, runs launcher commands, then
 * compares the recorded program starts (command line and show mode), how often the main window was
 * minimised and which details pages it opened, with no message box allowed. Each failure case
 * makes every start fail and expects one start attempt and one stop box owned by the main window.
 * The single tests cover silent explore failures, a machine without A:, minimising before a failed
 * start, and blank external paths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "drives/ToolLauncher.h"
#include "platform/fake/FakePlatform.h"

using drives::DetailsPage;
using drives::Tool;
using drives::ToolChoice;
using drives::ToolLauncher;
using platform::fake::FakePlatform;

namespace {

// Remembers what the launcher asked of the main window, and how many starts and boxes had
// happened when the application was minimised.
struct RecordingView : drives::LauncherView {
  // Counts minimise requests and snapshots the fake's start and box counts at that moment; -1 in a
  // snapshot means the window was never minimised.
  explicit RecordingView(FakePlatform& fake) : fake(fake) {}
  void minimize() override {
    ++minimizes;
    startsBeforeMinimize = static_cast<int>(fake.programs.starts.size());
    boxesBeforeMinimize = static_cast<int>(fake.boxes.shown.size());
  }
  // Opened details pages are kept in order so cases can compare the whole list.
  void openDriveDetails(DetailsPage page) override { details.push_back(page); }

  FakePlatform& fake;
  int minimizes = 0;
  int startsBeforeMinimize = -1;
  int boxesBeforeMinimize = -1;
  std::vector<DetailsPage> details;
};

// A bare inventory line with only letter, kind and an optional volume label, no sizes.
core::DriveInfo drive(char letter, unsigned kind, const std::string& label = "") {
  core::DriveInfo info;
  info.Letter = letter;
  info.DriveType = static_cast<std::uint16_t>(kind);
  info.VolumeLabel = label;
  return info;
}

// Lines 0..4: C: fixed, D: removable, E: CD-ROM holding an audio CD, F: network, G: no root
// directory (treated as fixed).
core::DriveInventory mixedInventory() {
  core::DriveInventory inventory;
  const core::DriveInfo drives[] = {
      drive('C', platform::DRIVE_FIXED), drive('D', platform::DRIVE_REMOVABLE),
      drive('E', platform::DRIVE_CDROM, "Audio CD"), drive('F', platform::DRIVE_REMOTE),
      drive('G', platform::DRIVE_NO_ROOT_DIR)};
  // Lines are stored from Disks[1], so selection index n refers to Disks[n + 1].
  for (const auto& d : drives) inventory.Disks[++inventory.DiskCount] = d;
  return inventory;
}

// The floppy commands act only on a machine that has a drive A:.
void AddFloppy(FakePlatform& fake) { fake.drives.set('A', {platform::DRIVE_REMOVABLE}); }

// A path with blanks shows where the launcher quotes it: only the all-drives command lines carry
// quotes.
const std::string kPathWithBlanks = "/opt/disk tools/check disk";

struct Start {
  std::string commandLine;
  int showMode;
};

// One row of the launch table; minimizes and details default to none, so rows that expect neither
// may leave them out.
struct LaunchCase {
  const char* name;
  std::function<void(core::Settings&, core::DriveInventory&)> prepare;
  std::function<void(ToolLauncher&)> command;
  std::vector<Start> starts;
  int minimizes = 0;
  std::vector<DetailsPage> details = {};
};

// Leaves the default settings and inventory untouched.
void factory(core::Settings&, core::DriveInventory&) {}

// In the expected rows, minimizeScanAndDefrag turns the show mode of scan and defrag starts from 5
// to 6; minimizeTarnwick, as TrayVariantsIgnoreUseInternal shows on its own, makes the launcher
// minimise the main window once per such start.
void minimizeBoth(core::Settings& s, core::DriveInventory&) {
  s.minimizeScanAndDefrag = true;
  s.minimizeTarnwick = true;
}

// External scan tool whose path has blanks and whose two parameter sets differ, so each expected
// line shows which of them a command uses.
void externalScanWithBlanks(core::Settings& s, core::DriveInventory&) {
  s.scanTool.useInternal = false;
  s.scanTool.externalPath = kPathWithBlanks;
  s.scanTool.externalParams = "-p";
  s.scanTool.externalParamsForAllDrives = "-all";
}

// C:, the audio CD E: and the network drive F:; only C: is local, so per-drive scan and defrag
// keep it alone while explore takes all three.
const std::vector<int> kCdAndNetworkWithC{0, 2, 3};

const LaunchCase kCases[] = {
    {"ScanSelectedKeepsOnlyLocalDrives",
     factory,
     [](ToolLauncher& l) { l.runOnSelected(Tool::Scan, kCdAndNetworkWithC); },
     {{"scandskw.exe /n C: ", 5}}},
    {"DefragSelectedMinimisedCountsNoRootAsLocal",
     minimizeBoth,
     [](ToolLauncher& l) {
       // Lines C:, removable D: and G: without a root directory: G: is kept as local, D: is
       // dropped, and each letter is followed by a blank.
       l.runOnSelected(Tool::Defrag, {0, 1, 4});
     },
     {{"defrag.exe C: G: ", 6}},
     1},
    {"OnlyCdRomSelectedDoesNothing",
     minimizeBoth,
     [](ToolLauncher& l) {
       // An audio CD alone leaves no local drive, so nothing starts and nothing is minimised.
       l.runOnSelected(Tool::Scan, {2});
       l.runOnSelected(Tool::Defrag, {2});
     },
     {},
     0},
    {"NothingSelectedDoesNothing",
     minimizeBoth,
     [](ToolLauncher& l) { l.runOnSelected(Tool::Scan, {}); },
     {},
     0},
    {"ExternalSelectedPathUnquotedWithoutParams",
     externalScanWithBlanks,
     [](ToolLauncher& l) { l.runOnSelected(Tool::Scan, kCdAndNetworkWithC); },
     {{kPathWithBlanks + " C: ", 5}}},
    {"ExternalDefragSelectedInListOrder",
     [](core::Settings& s, core::DriveInventory&) {
       s.defragTool.useInternal = false;
       s.defragTool.externalParams = "-x";
     },
     [](ToolLauncher& l) {
       // Selection order 4, 0 still yields C: before G: because letters follow inventory order; on
       // per-drive lines the external path gets neither quotes nor parameters.
       l.runOnSelected(Tool::Defrag, {4, 0});
     },
     {{"Defrag.exe C: G: ", 5}}},
    {"ExploreEverySelectedKindInListOrderNeverMinimises",
     minimizeBoth,
     [](ToolLauncher& l) {
       // Explore takes every kind, CD and network included, one start per drive in inventory
       // order, each shown with mode 1.
       l.exploreSelected({3, 0, 2});
     },
     {{"explorer C:", 1}, {"explorer E:", 1}, {"explorer F:", 1}},
     0},
    {"ScanAllSystemTool",
     minimizeBoth,
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::Configured); },
     {{"scandskw.exe /n /all", 6}},
     1},
    {"DefragAllSystemTool",
     factory,
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::Configured); },
     {{"defrag.exe /all", 5}}},
    {"ScanAllExternalQuotesPathPassesBothParamsAndLetters",
     [](core::Settings& s, core::DriveInventory& i) {
       externalScanWithBlanks(s, i);
       // With addDriveLetters the all-drives line also lists the local drives, C: and G:, after
       // both parameter sets.
       s.scanTool.addDriveLetters = true;
     },
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::Configured); },
     {{"\"" + kPathWithBlanks + "\" -p -all C: G: ", 5}}},
    {"ScanAllLettersWithNoLocalDriveLeaveTrailingBlank",
     [](core::Settings& s, core::DriveInventory& i) {
       s.scanTool.useInternal = false;
       s.scanTool.addDriveLetters = true;
       // Only a CD drive remains, so no letter follows and the blank before the letters is all
       // that is left.
       i = core::DriveInventory{};
       i.Disks[++i.DiskCount] = drive('E', platform::DRIVE_CDROM);
     },
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::Configured); },
     {{"\"ScanDskW.exe\" /n /all ", 5}}},
    {"DefragAllExternalFactoryHasTwoBlanks",
     [](core::Settings& s, core::DriveInventory&) { s.defragTool.useInternal = false; },
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::Configured); },
     {{"\"Defrag.exe\"  /all", 5}}},
    {"TrayVariantsIgnoreUseInternal",
     [](core::Settings& s, core::DriveInventory&) {
       s.scanTool.useInternal = false;
       s.minimizeTarnwick = true;
     },
     [](ToolLauncher& l) {
       // System and External ignore useInternal and pick the tool themselves; with
       // minimizeTarnwick each start minimises once, four in all.
       l.runOnAllLocal(Tool::Scan, ToolChoice::System);
       l.runOnAllLocal(Tool::Scan, ToolChoice::External);
       l.runOnAllLocal(Tool::Defrag, ToolChoice::System);
       l.runOnAllLocal(Tool::Defrag, ToolChoice::External);
     },
     {{"scandskw.exe /n /all", 5},
      {"\"ScanDskW.exe\" /n /all", 5},
      {"defrag.exe /all", 5},
      {"\"Defrag.exe\"  /all", 5}},
     4},
    {"FloppySystemTools",
     minimizeBoth,
     [](ToolLauncher& l) {
       // Floppy commands act on A:, which AddFloppy supplies; explore is shown with mode 1 and not
       // minimised, so three starts bring two minimises.
       l.runOnFloppy(Tool::Scan);
       l.runOnFloppy(Tool::Defrag);
       l.exploreFloppy();
     },
     {{"scandskw.exe /n A:", 6}, {"defrag.exe A:", 6}, {"explorer A:", 1}},
     2},
    {"FloppyExternalPathUnquoted",
     externalScanWithBlanks,
     [](ToolLauncher& l) { l.runOnFloppy(Tool::Scan); },
     {{kPathWithBlanks + " A:", 5}}},
    {"WithoutParametersShownNormallyNeverMinimised",
     [](core::Settings& s, core::DriveInventory& i) {
       minimizeBoth(s, i);
       s.defragTool.useInternal = false;
       s.defragTool.externalPath = kPathWithBlanks;
     },
     [](ToolLauncher& l) {
       // Without parameters the bare program starts with mode 1, the external path unquoted, and
       // the minimise settings have no effect.
       l.runWithoutParameters(Tool::Scan);
       l.runWithoutParameters(Tool::Defrag);
     },
     {{"scandskw.exe", 1}, {kPathWithBlanks, 1}},
     0},
    {"CdPlayer",
     minimizeBoth,
     [](ToolLauncher& l) { l.startCdPlayer(); },
     {{"cdplayer.exe /play", 1}},
     0},
    {"DoubleClickAudioCdStartsPlayerWhateverTheAction",
     [](core::Settings& s, core::DriveInventory&) {
       s.doubleClickOnDirList = core::DoubleClickAction::Scan;
     },
     [](ToolLauncher& l) {
       l.doubleClick(2, {0, 2});
     },
     {{"cdplayer.exe /play", 1}}},
    {"DoubleClickAudioCdWithPlayerOffOpensAudioCdPage",
     [](core::Settings& s, core::DriveInventory&) { s.doubleClickOnAudioCdRunsCdPlayer = false; },
     [](ToolLauncher& l) { l.doubleClick(2, {2}); },
     {},
     0,
     {DetailsPage::AudioCd}},
    {"DoubleClickAudioLabelOnDataDriveOpensAudioCdPage",
     [](core::Settings&, core::DriveInventory& i) { i.Disks[1].VolumeLabel = "Audio CD"; },
     [](ToolLauncher& l) { l.doubleClick(0, {0}); },
     {},
     0,
     {DetailsPage::AudioCd}},
    {"DoubleClickDetailsOnFirstPage",
     factory,
     [](ToolLauncher& l) { l.doubleClick(0, {0}); },
     {},
     0,
     {DetailsPage::DriveInfo}},
    {"DoubleClickScanWorksOnSelection",
     [](core::Settings& s, core::DriveInventory&) {
       s.doubleClickOnDirList = core::DoubleClickAction::Scan;
     },
     [](ToolLauncher& l) {
       // Scan on double-click works on the whole selection, C: and G:, not only on the clicked
       // line.
       l.doubleClick(4, {0, 4});
     },
     {{"scandskw.exe /n C: G: ", 5}}},
    {"DoubleClickDefrag",
     [](core::Settings& s, core::DriveInventory&) {
       s.doubleClickOnDirList = core::DoubleClickAction::Defrag;
     },
     [](ToolLauncher& l) { l.doubleClick(0, {0}); },
     {{"defrag.exe C: ", 5}}},
    {"DoubleClickExplore",
     [](core::Settings& s, core::DriveInventory&) {
       s.doubleClickOnDirList = core::DoubleClickAction::Explore;
     },
     [](ToolLauncher& l) { l.doubleClick(3, {3}); },
     {{"explorer F:", 1}}},
    {"DoubleClickWithoutActionOrLineDoesNothing",
     [](core::Settings& s, core::DriveInventory&) {
       s.doubleClickOnDirList = core::DoubleClickAction::None;
     },
     [](ToolLauncher& l) {
       // Action None does nothing even on a valid line, and line -1, standing for no line, does
       // nothing either.
       l.doubleClick(0, {0});
       l.doubleClick(-1, {0});
     },
     {}},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchTable : public testing::TestWithParam<LaunchCase> {};

// Each case gets a fresh fake with A: present, default settings and the mixed inventory, so rows
// do not affect each other.
TEST_P(LaunchTable, StartsExactlyTheseCommandLines) {
  const LaunchCase& c = GetParam();
  FakePlatform fake;
  AddFloppy(fake);
  RecordingView view(fake);
  core::Settings settings;
  core::DriveInventory inventory = mixedInventory();
  c.prepare(settings, inventory);
  ToolLauncher launcher(fake.services(), settings, inventory, view);

  c.command(launcher);

  // ASSERT stops the case before the loop indexes past the recorded starts.
  ASSERT_EQ(fake.programs.starts.size(), c.starts.size());
  for (std::size_t i = 0; i < c.starts.size(); ++i) {
    EXPECT_EQ(fake.programs.starts[i].commandLine, c.starts[i].commandLine) << "start " << i;
    EXPECT_EQ(fake.programs.starts[i].showMode, c.starts[i].showMode) << "start " << i;
  }
  EXPECT_EQ(view.minimizes, c.minimizes);
  EXPECT_EQ(view.details, c.details);
  // No case may show a message box, so every start in this table must succeed.
  EXPECT_TRUE(fake.boxes.shown.empty());
}

// Test names come from the case names, which gtest needs unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ToolLauncher, LaunchTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  std::function<void(core::Settings&)> prepare;
  std::function<void(ToolLauncher&)> command;
  std::string text;
};

// General failure texts for scan and defrag, shared by every command that uses the configured
// tool.
const std::string kScanGeneral =
    "Nepodařilo se spustit scanovací nástroj,\r\nzřejmě je k němu špatně nastavena cesta.";
const std::string kDefragGeneral =
    "Nepodařilo se spustit defragmentovací nástroj,\r\nzřejmě je k němu špatně nastavena cesta.";

const FailureCase kFailures[] = {
    {"ScanSelected", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnSelected(Tool::Scan, {0}); }, kScanGeneral},
    {"DefragAll", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::Configured); },
     kDefragGeneral},
    {"ScanFloppy", [](core::Settings&) {}, [](ToolLauncher& l) { l.runOnFloppy(Tool::Scan); },
     kScanGeneral},
    {"DefragWithoutParameters", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runWithoutParameters(Tool::Defrag); }, kDefragGeneral},
    {"ScanSystemTool", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::System); },
     "Nepodařilo se spustit Win95 scanovací nástroj,\r\n"
     "zřejmě není není instalován spolu s Windows 95."},
    {"DefragSystemTool", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::System); },
     "Nepodařilo se spustit Win95 defragmentovací nástroj,\r\n"
     "zřejmě není instalován spolu s Windows 95."},
    {"ScanExternalTool", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::External); },
     "Nepodařilo se spustit externí scanovací nástroj,\r\n"
     "zřejmě je k němu špatně nastavena cesta."},
    {"DefragExternalTool", [](core::Settings&) {},
     [](ToolLauncher& l) { l.runOnAllLocal(Tool::Defrag, ToolChoice::External); },
     "Nepodařilo se spustit externí defragmentovací nástroj,\r\n"
     "zřejmě je k němu špatně nastavena cesta."},
    {"CdPlayer", [](core::Settings&) {}, [](ToolLauncher& l) { l.startCdPlayer(); },
     "Nepodařilo se spustit CDPlayer, zřejmě není přítomen v systému"},
    {"DoubleClickScanUsesScanMessage",
     [](core::Settings& s) { s.doubleClickOnDirList = core::DoubleClickAction::Scan; },
     [](ToolLauncher& l) { l.doubleClick(0, {0}); }, kScanGeneral},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureTable : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTable, FailedStartShowsItsMessage) {
  const FailureCase& c = GetParam();
  FakePlatform fake;
  AddFloppy(fake);
  fake.programs.result = 2;  // file not found
  RecordingView view(fake);
  core::Settings settings;
  c.prepare(settings);
  const core::DriveInventory inventory = mixedInventory();
  ToolLauncher launcher(fake.services(), settings, inventory, view);

  c.command(launcher);

  // Each command here starts one program, which fails, and reports it in exactly one box owned by
  // the main window.
  EXPECT_EQ(fake.programs.starts.size(), 1u);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  const auto& box = fake.boxes.shown[0];
  EXPECT_EQ(box.text, c.text);
  EXPECT_EQ(box.caption, "Upozornění");
  EXPECT_EQ(box.owner, "TMainForm");
  EXPECT_EQ(box.style, 16u);
}

INSTANTIATE_TEST_SUITE_P(ToolLauncher, FailureTable, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Explore reports nothing on failure; the three attempted starts are C:, D: and A:.
TEST(ToolLauncher, ExploreFailuresAreNotReported) {
  FakePlatform fake;
  AddFloppy(fake);
  fake.programs.result = 2;
  RecordingView view(fake);
  core::Settings settings;
  const core::DriveInventory inventory = mixedInventory();
  ToolLauncher launcher(fake.services(), settings, inventory, view);

  launcher.exploreSelected({0, 1});
  launcher.exploreFloppy();

  EXPECT_EQ(fake.programs.starts.size(), 3u);
  EXPECT_TRUE(fake.boxes.shown.empty());
}

// Without A: each floppy command shows one box and starts nothing, for internal and external tools
// alike, and minimizeTarnwick does not minimise first.
TEST(ToolLauncher, FloppyCommandsWithoutDriveASaySoAndStartNothing) {
  const std::function<void(ToolLauncher&)> commands[] = {
      [](ToolLauncher& l) { l.runOnFloppy(Tool::Scan); },
      [](ToolLauncher& l) { l.runOnFloppy(Tool::Defrag); },
      [](ToolLauncher& l) { l.exploreFloppy(); },
  };
  for (bool external : {false, true}) {
    for (const auto& command : commands) {
      FakePlatform fake;
      RecordingView view(fake);
      core::Settings settings;
      settings.minimizeTarnwick = true;
      settings.scanTool.useInternal = settings.defragTool.useInternal = !external;
      const core::DriveInventory inventory = mixedInventory();
      ToolLauncher launcher(fake.services(), settings, inventory, view);

      command(launcher);

      EXPECT_TRUE(fake.programs.starts.empty());
      EXPECT_EQ(view.minimizes, 0);
      ASSERT_EQ(fake.boxes.shown.size(), 1u);
      EXPECT_EQ(fake.boxes.shown[0].text, "Jednotka A: v tomto počítači není.");
      EXPECT_EQ(fake.boxes.shown[0].caption, "Upozornění");
      EXPECT_EQ(fake.boxes.shown[0].owner, "TMainForm");
    }
  }
}

// The snapshots taken at minimise show zero starts and zero boxes, so minimising comes before the
// start attempt and before its failure box.
TEST(ToolLauncher, FailedStartMinimisesFirstThenReportsToMainWindow) {
  FakePlatform fake;
  fake.programs.result = 2;
  RecordingView view(fake);
  core::Settings settings;
  settings.minimizeTarnwick = true;
  const core::DriveInventory inventory = mixedInventory();
  ToolLauncher launcher(fake.services(), settings, inventory, view);

  launcher.runOnSelected(Tool::Scan, {0});

  EXPECT_EQ(view.minimizes, 1);
  EXPECT_EQ(view.startsBeforeMinimize, 0);
  EXPECT_EQ(view.boxesBeforeMinimize, 0);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].owner, "TMainForm");
  EXPECT_EQ(fake.boxes.shown[0].text, kScanGeneral);
}

// A blank external path would make the drive argument the first word of the command line, and
// the platform would try to start that; the start is reported as failed without running it.
TEST(ToolLauncher, BlankExternalPathFailsWithoutStartingAnything) {
  const std::function<void(ToolLauncher&)> commands[] = {
      [](ToolLauncher& l) { l.runOnSelected(Tool::Scan, {0}); },
      [](ToolLauncher& l) { l.runOnAllLocal(Tool::Scan, ToolChoice::Configured); },
      [](ToolLauncher& l) { l.runOnFloppy(Tool::Scan); },
      [](ToolLauncher& l) { l.runWithoutParameters(Tool::Scan); },
  };
  // An empty path and one of only blanks both count as blank.
  for (const std::string path : {"", "   "}) {
    for (const auto& command : commands) {
      FakePlatform fake;
      AddFloppy(fake);
      RecordingView view(fake);
      core::Settings settings;
      settings.scanTool.useInternal = false;
      settings.scanTool.externalPath = path;
      const core::DriveInventory inventory = mixedInventory();
      ToolLauncher launcher(fake.services(), settings, inventory, view);

      command(launcher);

      EXPECT_TRUE(fake.programs.starts.empty()) << "path '" << path << "'";
      ASSERT_EQ(fake.boxes.shown.size(), 1u);
      EXPECT_EQ(fake.boxes.shown[0].text, kScanGeneral);
    }
  }
  // The external tray command reports through its own message.
  FakePlatform fake;
  RecordingView view(fake);
  core::Settings settings;
  // useInternal keeps its default here; the External tray choice ignores it and still reads the
  // blank path.
  settings.defragTool.externalPath = "";
  const core::DriveInventory inventory = mixedInventory();
  ToolLauncher(fake.services(), settings, inventory, view)
      .runOnAllLocal(Tool::Defrag, ToolChoice::External);
  EXPECT_TRUE(fake.programs.starts.empty());
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Nepodařilo se spustit externí defragmentovací nástroj,\r\n"
            "zřejmě je k němu špatně nastavena cesta.");
}

}  // namespace
