/*
 * Builds the single table of settings keys that the load and save walk, in order, plus the saved
 * texts of the two enumerated values. Each row comes from a small factory (boolean, integer, text,
 * list) or is assembled by hand for the unit, action, "Global setting" and "Disk X:" rows. Each
 * row fills in only the accessor pointer that matches its type. Every accessor is a lambda with no
 * capture, which turns into a plain function pointer. Whatever differs between rows of the same
 * shape, such as which tool or which clean group, therefore comes in through the row's index
 * argument. SettingsKeys builds the table once on first use and hands out the same vector
 * afterwards.
 */
#include "core/SettingsKeys.h"

namespace core {
namespace {

using BoolAccess = bool& (*)(Settings&, int);
using IntAccess = int& (*)(Settings&, int);
using TextAccess = std::string& (*)(Settings&, int);

// Sets only the boolean accessor, so the other four pointers stay null. A reader of the row must
// pick the pointer by its type and call nothing else. The index goes into the row and later to the
// accessor.
SettingKey boolean(const std::string& section, const std::string& key, BoolAccess access,
                   bool firstLoadOnly = false, int index = 0) {
  SettingKey row{section, key, KeyType::Boolean, firstLoadOnly, index};
  row.boolean = access;
  return row;
}

// Integer rows always get index 0, since the aggregate leaves it at its default. The
// INT_MIN/INT_MAX defaults put no real limit on the value.
SettingKey integer(const std::string& section, const std::string& key, IntAccess access,
                   int minimum = INT_MIN, int maximum = INT_MAX, bool firstLoadOnly = false) {
  SettingKey row{section, key, KeyType::Integer, firstLoadOnly};
  row.integer = access;
  row.minimum = minimum;
  row.maximum = maximum;
  return row;
}

// String rows are never first-load-only: the flag is fixed to false here.
SettingKey text(const std::string& section, const std::string& key, TextAccess access,
                int index = 0) {
  SettingKey row{section, key, KeyType::String, false, index};
  row.text = access;
  return row;
}

// A list of folders or masks (see SettingKey::whole).
SettingKey list(const std::string& section, const std::string& key, TextAccess access,
                int index = 0) {
  // Differs from text only in the whole flag, so a list row reads and writes through the same text
  // accessor.
  SettingKey row = text(section, key, access, index);
  row.whole = true;
  return row;
}

// The push_back order is the order the load applies rows and the save writes them, so moving a row
// moves its key in both.
std::vector<SettingKey> buildTable() {
  std::vector<SettingKey> rows;
  // Names the firstLoadOnly argument at each call below, so a bare true does not stand in the
  // call.
  const bool first = true;

  // The full INT_MIN/INT_MAX range is passed only to reach the firstLoadOnly parameter behind it;
  // the window position itself is not clamped.
  rows.push_back(integer(
      "Screen", "Xposit", [](Settings& s, int) -> int& { return s.xPosit; }, INT_MIN, INT_MAX,
      first));
  rows.push_back(integer(
      "Screen", "Yposit", [](Settings& s, int) -> int& { return s.yPosit; }, INT_MIN, INT_MAX,
      first));

  const std::string panel = "Panel";
  rows.push_back(boolean(
      panel, "Show SpeedBar", [](Settings& s, int) -> bool& { return s.showSpeedBar; }, first));
  rows.push_back(boolean(
      panel, "Flat SpeedBar Buttons",
      [](Settings& s, int) -> bool& { return s.flatSpeedBarButtons; }, first));
  rows.push_back(boolean(
      panel, "Show SpeedBar Hints", [](Settings& s, int) -> bool& { return s.showSpeedBarHints; },
      first));
  {
    // No factory exists for SizeUnitText, so the row is built directly and only its unit accessor
    // is set.
    SettingKey row{panel, "Show Free Space In", KeyType::SizeUnitText, first};
    row.unit = [](Settings& s, int) -> SizeUnit& { return s.showFreeSpaceIn; };
    rows.push_back(row);
  }
  rows.push_back(boolean(
      panel, "Show Free Space In %",
      [](Settings& s, int) -> bool& { return s.showFreeSpaceInPercent; }, first));
  rows.push_back(boolean(
      panel, "Show Status Bar", [](Settings& s, int) -> bool& { return s.showStatusBar; }, first));
  rows.push_back(boolean(
      panel, "Always On Top", [](Settings& s, int) -> bool& { return s.alwaysOnTop; }, first));
  rows.push_back(boolean(
      panel, "Flat Buttons", [](Settings& s, int) -> bool& { return s.flatButtons; }, first));
  rows.push_back(boolean(
      panel, "Auto Refresh Enabled", [](Settings& s, int) -> bool& { return s.autoRefreshEnabled; },
      first));

  const std::string config = "Config";
  rows.push_back(boolean(config, "Minimize Scan and Defrag",
                         [](Settings& s, int) -> bool& { return s.minimizeScanAndDefrag; }));
  rows.push_back(boolean(config, "Minimize Tarnwick95",
                         [](Settings& s, int) -> bool& { return s.minimizeTarnwick; }));
  // Clamped to the spin range, so a saved 0 loads as 1 and 20000 loads as 9999.
  rows.push_back(integer(
      config, "Auto Refresh Interval",
      [](Settings& s, int) -> int& { return s.autoRefreshInterval; }, 1, 9999));
  {
    // Built by hand like the unit row; only the action accessor is set, and the text is mapped by
    // ActionToIni.
    SettingKey row{config, "DoubleClick on DirList do", KeyType::ActionText};
    row.action = [](Settings& s, int) -> DoubleClickAction& { return s.doubleClickOnDirList; };
    rows.push_back(row);
  }
  rows.push_back(
      boolean(config, "DoubleClick on AudioCD Runs CDPlayer",
              [](Settings& s, int) -> bool& { return s.doubleClickOnAudioCdRunsCdPlayer; }));
  // Has no clamping and no first-load flag. Its default is whatever the held setting is when the
  // load starts.
  rows.push_back(
      text(config, "Using Font", [](Settings& s, int) -> std::string& { return s.usingFont; }));
  // A file value of 20 loads as 12, and 3 loads as 6.
  rows.push_back(integer(
      config, "Using Font Size", [](Settings& s, int) -> int& { return s.usingFontSize; }, 6, 12));
  rows.push_back(boolean(config, "Optimize Quarl for Speed",
                         [](Settings& s, int) -> bool& { return s.optimizeForSpeed; }));
  rows.push_back(boolean(config, "Only One Instance of Quarler",
                         [](Settings& s, int) -> bool& { return s.onlyOneInstance; }));
  rows.push_back(text(config, "CD Audio Display Type",
                      [](Settings& s, int) -> std::string& { return s.cdAudioDisplayType; }));
  rows.push_back(boolean(config, "Run Quarl On StartUp",
                         [](Settings& s, int) -> bool& { return s.runOnStartUp; }));

  const std::string detail = "DetailInfo";
  rows.push_back(boolean(detail, "Count Only Selected",
                         [](Settings& s, int) -> bool& { return s.countOnlySelected; }));
  rows.push_back(
      boolean(detail, "Count HDDs", [](Settings& s, int) -> bool& { return s.countHdds; }));
  rows.push_back(boolean(detail, "Count Removables",
                         [](Settings& s, int) -> bool& { return s.countRemovables; }));
  rows.push_back(
      boolean(detail, "Count Networks", [](Settings& s, int) -> bool& { return s.countNetworks; }));
  rows.push_back(
      boolean(detail, "Count CDRoms", [](Settings& s, int) -> bool& { return s.countCdRoms; }));
  rows.push_back(boolean(detail, "Label is Read Only",
                         [](Settings& s, int) -> bool& { return s.labelIsReadOnly; }));
  rows.push_back(boolean(detail, "Use CDPlayer.ini",
                         [](Settings& s, int) -> bool& { return s.useCdPlayerIni; }));

  const std::string checking = "DiskChecking";
  rows.push_back(
      boolean(checking, "Enabled", [](Settings& s, int) -> bool& { return s.watcherEnabled; }));
  rows.push_back(boolean(checking, "Use global settings",
                         [](Settings& s, int) -> bool& { return s.useGlobalSettings; }));
  rows.push_back(integer(
      checking, "Checking Interval", [](Settings& s, int) -> int& { return s.checkingInterval; }, 1,
      9999));
  // Has no accessor at all: the value lives in the inventory, so the load and save treat this type
  // on their own.
  rows.push_back(SettingKey{checking, "Global setting", KeyType::GlobalSetting});
  // One row with an empty key stands for all the "Disk X:" keys. Its place here puts them right
  // after DiskChecking and before the tool sections.
  rows.push_back(SettingKey{checking, "", KeyType::DriveMinimums});

  // Index 0 is the scan tool, 1 the defragmenter.
  for (int tool = 0; tool < 2; ++tool) {
    // Tool 0 writes to the "Scan Tool" section and tool 1 to "Defrag Tool". The lambdas below make
    // the same choice from the index they receive, so the section and the member always match.
    const std::string section = tool == 0 ? "Scan Tool" : "Defrag Tool";
    rows.push_back(boolean(
        section, "Use Internal",
        [](Settings& s, int t) -> bool& {
          // The lambda cannot capture the loop variable and still be a function pointer, so it
          // picks the tool from the row's index instead.
          return (t == 0 ? s.scanTool : s.defragTool).useInternal;
        },
        false, tool));
    rows.push_back(text(
        section, "External Path",
        [](Settings& s, int t) -> std::string& {
          return (t == 0 ? s.scanTool : s.defragTool).externalPath;
        },
        tool));
    rows.push_back(text(
        section, "External Params",
        [](Settings& s, int t) -> std::string& {
          return (t == 0 ? s.scanTool : s.defragTool).externalParams;
        },
        tool));
    rows.push_back(text(
        section, "External Params For All Drives",
        [](Settings& s, int t) -> std::string& {
          return (t == 0 ? s.scanTool : s.defragTool).externalParamsForAllDrives;
        },
        tool));
    rows.push_back(boolean(
        section, "Add Drive Letters When Scanning All",
        [](Settings& s, int t) -> bool& {
          return (t == 0 ? s.scanTool : s.defragTool).addDriveLetters;
        },
        false, tool));
  }

  // Sections from here on use this name as it stands, with a bracketed suffix for the
  // sub-sections.
  const std::string clean = "ZodeRarodev";
  rows.push_back(boolean(clean, "Auto Select Fixed",
                         [](Settings& s, int) -> bool& { return s.autoSelectFixed; }));
  rows.push_back(boolean(clean, "Auto Select Removable",
                         [](Settings& s, int) -> bool& { return s.autoSelectRemovable; }));
  rows.push_back(boolean(clean, "Destroy ReadOnly Attribute",
                         [](Settings& s, int) -> bool& { return s.destroyReadOnlyAttribute; }));
  rows.push_back(boolean(clean, "Skip Undeletable Files",
                         [](Settings& s, int) -> bool& { return s.skipUndeletableFiles; }));
  rows.push_back(boolean(clean, "Confirm Every File",
                         [](Settings& s, int) -> bool& { return s.confirmEveryFile; }));
  rows.push_back(text(clean, "Default move dir",
                      [](Settings& s, int) -> std::string& { return s.defaultMoveDir; }));
  rows.push_back(boolean(clean, "Auto Select on CleanResult",
                         [](Settings& s, int) -> bool& { return s.autoSelectOnCleanResult; }));
  rows.push_back(
      boolean(clean, "Resize columns", [](Settings& s, int) -> bool& { return s.resizeColumns; }));
  // Key names count from 1 and indexes from 0: "Group 1 Checked" addresses groupChecked[0], up to
  // "Group 7 Checked" addressing groupChecked[6]. All seven apply on the first load only.
  for (int i = 0; i < 7; ++i)
    rows.push_back(boolean(
        clean, "Group " + std::to_string(i + 1) + " Checked",
        [](Settings& s, int n) -> bool& { return s.groupChecked[static_cast<std::size_t>(n)]; },
        first, i));

  // Six sections, "ZodeRarodev (Group1)" to "(Group6)", each with index n into cleanGroups. There
  // is no bounds check, so the loop count must match the size of cleanGroups.
  for (int n = 0; n < 6; ++n) {
    const std::string section = "ZodeRarodev (Group" + std::to_string(n + 1) + ")";
    rows.push_back(text(
        section, "Name",
        [](Settings& s, int g) -> std::string& {
          return s.cleanGroups[static_cast<std::size_t>(g)].Name;
        },
        n));
    // The mask lists are list rows, so the load reads them whole rather than cutting them like
    // other strings.
    rows.push_back(list(
        section, "Include Masks",
        [](Settings& s, int g) -> std::string& {
          return s.cleanGroups[static_cast<std::size_t>(g)].IncludeMasks;
        },
        n));
    rows.push_back(list(
        section, "Negative Masks",
        [](Settings& s, int g) -> std::string& {
          return s.cleanGroups[static_cast<std::size_t>(g)].NegativeMasks;
        },
        n));
  }

  const std::string temp = "ZodeRarodev (TempDirs)";
  rows.push_back(boolean(temp, "CleanUp WinTempDir",
                         [](Settings& s, int) -> bool& { return s.cleanUpWinTempDir; }));
  rows.push_back(boolean(temp, "CleanUp Recycled",
                         [](Settings& s, int) -> bool& { return s.cleanUpRecycled; }));
  rows.push_back(
      boolean(temp, "CleanUp Others", [](Settings& s, int) -> bool& { return s.cleanUpOthers; }));
  // A list row, read whole like the mask lists.
  rows.push_back(
      list(temp, "Other Dirs", [](Settings& s, int) -> std::string& { return s.otherDirs; }));

  // Belongs to the plain "ZodeRarodev" section but sits after TempDirs in the order, so it is
  // loaded and written at this point.
  rows.push_back(integer(
      clean, "Don't Be Interested In Files Lower Than",
      [](Settings& s, int) -> int& { return s.dontBeInterestedInFilesLowerThan; }, 1, 99999));
  // A lower bound of 0 lets a saved 0 stand, while anything above 64 loads as 64.
  rows.push_back(integer(
      clean, "Search Threads", [](Settings& s, int) -> int& { return s.searchThreads; }, 0, 64));

  const std::string big = "ZodeRarodev (BigFiles)";
  rows.push_back(integer(
      big, "Search for bigger files than (MB)",
      [](Settings& s, int) -> int& { return s.biggerThanMB; }, 0, 99999));
  // A saved 1000 loads as 999 and a saved 0 as 1.
  rows.push_back(integer(
      big, "Search for bigger files than (kB)",
      [](Settings& s, int) -> int& { return s.biggerThanKB; }, 1, 999));
  rows.push_back(integer(
      big, "Search for X greater files",
      [](Settings& s, int) -> int& { return s.greaterFilesCount; }, 1, 9999));
  // Gets no range, so any integer in the file is kept.
  rows.push_back(
      integer(big, "Selection Selected", [](Settings& s, int) -> int& { return s.bigSelection; }));

  const std::string twins = "ZodeRarodev (Twins)";
  rows.push_back(boolean(twins, "Check File Length",
                         [](Settings& s, int) -> bool& { return s.twinsCheckLength; }));
  rows.push_back(boolean(twins, "Check File Date",
                         [](Settings& s, int) -> bool& { return s.twinsCheckDate; }));
  rows.push_back(boolean(twins, "Twins also located on different drives",
                         [](Settings& s, int) -> bool& { return s.twinsOnDifferentDrives; }));
  rows.push_back(boolean(twins, "Case sensitive search",
                         [](Settings& s, int) -> bool& { return s.twinsCaseSensitive; }));
  const std::string twinContent = "ZodeRarodev (Twin Content)";
  rows.push_back(boolean(twinContent, "Check Content",
                         [](Settings& s, int) -> bool& { return s.twinsCheckContent; }));
  rows.push_back(
      boolean(twinContent, "Any Name", [](Settings& s, int) -> bool& { return s.twinsAnyName; }));

  const std::string safety = "ZodeRarodev (Safety)";
  rows.push_back(
      list(safety, "Keep List", [](Settings& s, int) -> std::string& { return s.keepList; }));
  rows.push_back(boolean(safety, "Skip Files In Use",
                         [](Settings& s, int) -> bool& { return s.skipFilesInUse; }));
  rows.push_back(integer(
      safety, "Minimum Age Hours", [](Settings& s, int) -> int& { return s.minimumAgeHours; }, 0,
      99999));
  rows.push_back(boolean(safety, "Delete To Trash",
                         [](Settings& s, int) -> bool& { return s.deleteToTrash; }));

  // These Config keys come last in the order, after all the ZodeRarodev sections, although they
  // share a section with the earlier Config rows.
  rows.push_back(
      integer(config, "Show Quarl in", [](Settings& s, int) -> int& { return s.showQuarlIn; }));
  rows.push_back(boolean(config, "Show Scan Icon in System Tray",
                         [](Settings& s, int) -> bool& { return s.showScanIconInTray; }));
  rows.push_back(boolean(config, "Show Defrag Icon in System Tray",
                         [](Settings& s, int) -> bool& { return s.showDefragIconInTray; }));
  rows.push_back(boolean(config, "Show Defrag and Scan Icon Only When Minimized",
                         [](Settings& s, int) -> bool& { return s.trayIconsOnlyWhenMinimized; }));
  rows.push_back(boolean(config, "Move to System Tray When Minimized",
                         [](Settings& s, int) -> bool& { return s.moveToTrayWhenMinimized; }));
  rows.push_back(boolean(config, "With /m Parameter Show in System Tray",
                         [](Settings& s, int) -> bool& { return s.withMParameterShowInTray; }));
  // No range is given, so any integer in the file is kept, as for "Show Quarl in".
  rows.push_back(
      integer(config, "Menu Style", [](Settings& s, int) -> int& { return s.menuStyle; }));
  return rows;
}

}  // namespace

// A function-local static: the table is built on the first call, and later calls return the same
// vector. References to it therefore stay valid for the rest of the program.
const std::vector<SettingKey>& SettingsKeys() {
  static const std::vector<SettingKey> rows = buildTable();
  return rows;
}

// The switch has no default case; a value outside the three enumerators falls through to the final
// "MB".
std::string SizeUnitToIni(SizeUnit unit) {
  switch (unit) {
    case SizeUnit::Bytes:
      return "B";
    case SizeUnit::KiloBytes:
      return "kB";
    case SizeUnit::MegaBytes:
      return "MB";
  }
  // Reached only by a value outside the enumerators, which is saved as "MB".
  return "MB";
}

// None and any value outside the enumerators both come out as the empty text.
std::string ActionToIni(DoubleClickAction action) {
  switch (action) {
    case DoubleClickAction::Scan:
      return "Scan";
    case DoubleClickAction::Defrag:
      return "Defrag";
    case DoubleClickAction::DetailInfo:
      return "Detail Info";
    case DoubleClickAction::Explore:
      return "Explore";
    case DoubleClickAction::None:
      return "";
  }
  return "";
}

}  // namespace core
