#pragma once
// The one table of the settings file's keys, in the order ReadINIs applies them (and
// WriteINIs writes them). Each row names its section, key, type, whether only the first
// load applies it, and the Settings member that holds it. A row's default is the member's
// value in a default-constructed Settings, so the defaults live in core/Settings.h only
// ("Default move dir" excepted: its default depends on ProgramDir).

#include <climits>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace core {

enum class KeyType {
  Boolean,        // "1" / "0"; read as a number, non-zero meaning true
  Integer,        // decimal; read by IniToInt, then clamped to [minimum, maximum]
  String,         // unchanged
  SizeUnitText,   // "B", "kB", "MB"; read upper-cased, another text leaves the unit as it is
  ActionText,     // "Scan", "Defrag", "Detail Info", "Explore", "" for none
  GlobalSetting,  // Disks[0].MinFreeMB (the inventory, not Settings)
  DriveMinimums,  // every "Disk X:" key of the inventory's fixed and no-root entries
};

struct SettingKey {
  std::string section;
  std::string key;  // empty for DriveMinimums, which stands for many keys
  KeyType type = KeyType::Boolean;
  bool firstLoadOnly = false;
  int index = 0;  // passed to the accessor: the group number for the per-group rows
  bool& (*boolean)(Settings&, int) = nullptr;
  int& (*integer)(Settings&, int) = nullptr;
  std::string& (*text)(Settings&, int) = nullptr;
  SizeUnit& (*unit)(Settings&, int) = nullptr;
  DoubleClickAction& (*action)(Settings&, int) = nullptr;
  int minimum = INT_MIN;  // the range of the spin field that holds an integer
  int maximum = INT_MAX;
  // A String that is a list of folders or masks: read whole, not cut at 2047 characters as
  // other strings are, since a cut entry would name another folder or mask.
  bool whole = false;
};

// All rows in load order: Screen, Panel, Config up to "Run Quarl On StartUp", DetailInfo,
// DiskChecking, the "Disk X:" keys, Scan Tool, Defrag Tool, ZodeRarodev up to "Resize
// columns", "Group 1 Checked".."Group 7 Checked", the six group sections, TempDirs,
// "Don't Be Interested In Files Lower Than", BigFiles, Twins, Safety, and Config from "Show
// Quarl in" to "Menu Style".
const std::vector<SettingKey>& SettingsKeys();

// The texts of the two enumerated values as they are saved.
std::string SizeUnitToIni(SizeUnit unit);
std::string ActionToIni(DoubleClickAction action);

}  // namespace core
