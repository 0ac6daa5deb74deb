#pragma once
// Every value of the settings file "Quarl95v42.ini", with its factory default. The windows
// bind their controls to these members: a control writes its member at once, and every load
// refreshes the controls. SettingsKeys.cpp keeps the one table of keys that ReadINIs and
// WriteINIs walk (core/SettingsFile.h).

#include <array>
#include <cstdint>
#include <string>

#include "core/CleanGroups.h"

namespace core {

// Unit of the free figure in the drive list; the value is the divisor.
enum class SizeUnit : std::uint32_t { Bytes = 1, KiloBytes = 1024, MegaBytes = 1048576 };

// "DoubleClick on DirList do": None when no radio button is checked.
enum class DoubleClickAction { None, Scan, Defrag, DetailInfo, Explore };

// The external-tool part of "Scan Tool" and "Defrag Tool".
struct ToolSettings {
  bool useInternal = true;
  std::string externalPath;
  std::string externalParams;
  std::string externalParamsForAllDrives = "/all";
  bool addDriveLetters = false;
};

struct Settings {
  // [Screen] (first load only)
  int xPosit = 100;
  int yPosit = 100;

  // [Panel] (first load only)
  bool showSpeedBar = true;
  bool flatSpeedBarButtons = true;
  bool showSpeedBarHints = true;
  SizeUnit showFreeSpaceIn = SizeUnit::MegaBytes;
  bool showFreeSpaceInPercent = false;
  bool showStatusBar = true;
  bool alwaysOnTop = false;
  bool flatButtons = false;
  bool autoRefreshEnabled = false;

  // [Config]
  bool minimizeScanAndDefrag = false;
  bool minimizeTarnwick = false;
  int autoRefreshInterval = 10;  // seconds, 1..9999
  DoubleClickAction doubleClickOnDirList = DoubleClickAction::DetailInfo;
  bool doubleClickOnAudioCdRunsCdPlayer = true;
  std::string usingFont = "MS Sans Serif";  // the UI replaces it with its own default font
  int usingFontSize = 8;
  bool optimizeForSpeed = false;
  bool onlyOneInstance = true;
  std::string cdAudioDisplayType = "%1 - %2";
  bool runOnStartUp = true;
  int showQuarlIn = 0;  // 0 task bar, 1 tray, 2 both; other values check no button
  bool showScanIconInTray = false;
  bool showDefragIconInTray = false;
  bool trayIconsOnlyWhenMinimized = true;
  bool moveToTrayWhenMinimized = true;
  bool withMParameterShowInTray = true;
  int menuStyle = 2;  // 1 standard, 2 sunken, 3 raised; other values check no button

  // [DetailInfo]
  bool countOnlySelected = false;
  bool countHdds = true;
  bool countRemovables = false;
  bool countNetworks = false;
  bool countCdRoms = false;
  bool labelIsReadOnly = false;
  bool useCdPlayerIni = true;

  // [DiskChecking]; "Global setting" and the "Disk X:" keys live in DriveInventory.
  bool watcherEnabled = false;
  bool useGlobalSettings = true;
  int checkingInterval = 10;  // seconds, 1..9999

  // [Scan Tool], [Defrag Tool]
  ToolSettings scanTool{true, "ScanDskW.exe", "/n", "/all", false};
  ToolSettings defragTool{true, "Defrag.exe", "", "/all", false};

  // [ZodeRarodev]
  bool autoSelectFixed = true;
  bool autoSelectRemovable = false;
  bool destroyReadOnlyAttribute = true;
  bool skipUndeletableFiles = false;
  bool confirmEveryFile = false;
  std::string defaultMoveDir;  // default: core::DefaultMoveDir(), "~/FileMove" as "X:\...\"
  bool autoSelectOnCleanResult = false;
  bool resizeColumns = true;
  // "Group 1 Checked" .. "Group 7 Checked" (first load only): index 0 is the directory
  // group, 1..6 the mask groups (and mirror cleanGroups[i - 1].Checked).
  std::array<bool, 7> groupChecked{true, true, false, false, false, false, false};
  int dontBeInterestedInFilesLowerThan = 256;  // 1..99999
  // Threads that read the directories of a search: 0 as many as the machine has cores, at
  // most 4; 1..64 that many.
  int searchThreads = 0;
  // The configuration dialog's "Síťové jednotky" (CheckBox17): ZodeRarodev preselects network
  // drives. Not a key of the file: never loaded or saved, off at start.
  bool autoSelectNetwork = false;

  // [ZodeRarodev (Group1)] .. [ZodeRarodev (Group6)]
  CleanGroupArray cleanGroups = DefaultGroups();

  // [ZodeRarodev (TempDirs)]
  bool cleanUpWinTempDir = true;
  bool cleanUpRecycled = false;
  bool cleanUpOthers = true;
  std::string otherDirs;

  // [ZodeRarodev (BigFiles)]
  int biggerThanMB = 0;       // 0..99999
  int biggerThanKB = 1;       // 1..999
  int greaterFilesCount = 1;  // 1..9999
  int bigSelection = 0;       // 0 above the limit, 1 the N largest, 2 all sorted

  // [ZodeRarodev (Twins)]
  bool twinsCheckLength = false;
  bool twinsCheckDate = false;
  bool twinsOnDifferentDrives = false;
  bool twinsCaseSensitive = false;

  // [ZodeRarodev (Twin Content)]: in a section of their own so that older versions ignore
  // them. "Check Content": twins hold equal bytes ("Stejný obsah"). "Any Name": with content
  // on, names do not count ("Jména nerozhodují"); ignored while content is off.
  bool twinsCheckContent = false;
  bool twinsAnyName = false;

  // [ZodeRarodev (Safety)]: guards of our own, in a section of their own so that older
  // versions of the program ignore them.
  // "Keep List": native paths of files and folders no search ever lists (a kept folder keeps
  // everything below it), written by KeepListText (cleaner/KeepList.h).
  std::string keepList;
  // "Skip Files In Use": the folders to empty leave out files a running process holds open.
  bool skipFilesInUse = true;
  // "Minimum Age Hours": the standard clean leaves out files changed more recently than this
  // many hours ago (the later of modification and status change); 0 lists every age.
  int minimumAgeHours = 0;  // 0..99999
  // "Delete To Trash": the result window's delete command moves the files to the desktop's
  // trash instead of deleting them.
  bool deleteToTrash = false;

  // No key: true while these values are the defaults because the file did not answer in
  // time at the first load (its folder on a mount that no longer answers). Saves are
  // withheld until a load succeeds, so the user's own file is never replaced by defaults.
  bool fileUnanswered = false;
};

}  // namespace core
