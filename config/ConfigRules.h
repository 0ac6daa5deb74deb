#pragma once
// Rules of the configuration dialog "Konfigurace" (ui/TConfig.h) that are more than a control
// bound to a setting: which help topic a page has, how the folder chooser's answer becomes
// the move directory, and which menu look a "Menu Style" value names. Everything else the
// dialog does is a plain binding of its controls to core::Settings.

#include <optional>
#include <string>

#include "platform/Drives.h"

namespace config {

// The dialog's pages, in their order: the five of the original dialog and "Bezpečnost", the
// guards of the searches (keep list, files in use, minimum age).
enum class ConfigPage {
  General = 0,
  ScanDefrag = 1,
  Display = 2,
  DetailInfo = 3,
  ZodeRarodev = 4,
  Safety = 5
};
constexpr int kPageCount = 6;

// The page at a tab index; General for an index outside 0..5.
ConfigPage PageAt(int index);

// The help topic of a page: 10 "Obecné", 11 "Scan/Defrag", 12 "Zobrazení", 13 "Detailní
// informace", 14 "ZodeRarodev", 15 "Bezpečnost".
int HelpTopic(ConfigPage page);

// How the "Bezpečnost" page shows an entry of the keep list (a native path): as its
// drive-letter path where a mapped drive holds it, otherwise as it is.
std::string KeepEntryShown(platform::Drives& drives, const std::string& nativePath);

// The move directory for the folder the chooser returned (a native path). A folder on a
// mapped drive becomes its drive-letter path ("C:\Temp\"), any other folder stays native
// ("/srv/data/"); either way with one trailing separator and the case of every letter kept,
// because a Linux folder's name is case-sensitive. Empty when `nativeFolder` is empty (the
// chooser was cancelled).
std::string MoveDirFromChosenFolder(platform::Drives& drives, const std::string& nativeFolder);

// The menu looks of "Menu Style": 1 standard, 2 sunken buttons, 3 raised buttons.
enum class MenuStyle { Standard = 1, Sunken = 2, Raised = 3 };

// The look a "Menu Style" value names; nothing for any other value, which leaves the menus
// as they are drawn.
std::optional<MenuStyle> MenuStyleOf(int value);

}  // namespace config
