/*
 * Helpers of the configuration dialog: tab index to page, page to help topic, and native path to
 * drive-letter path for display and for the move directory.
 */
#include "config/ConfigRules.h"

#include "platform/DrivePaths.h"

namespace config {

ConfigPage PageAt(int index) {
  if (index < 0 || index >= kPageCount) return ConfigPage::General;
  return static_cast<ConfigPage>(index);
}

// Topics follow page order from 10, so Safety (5) gets 15.
int HelpTopic(ConfigPage page) { return 10 + static_cast<int>(page); }

std::string KeepEntryShown(platform::Drives& drives, const std::string& nativePath) {
  const std::string shown = platform::toWindowsPath(drives, nativePath);
  return shown.empty() ? nativePath : shown;
}

std::string MoveDirFromChosenFolder(platform::Drives& drives, const std::string& nativeFolder) {
  if (nativeFolder.empty()) return {};
  std::string folder = platform::toWindowsPath(drives, nativeFolder);
  // The separator is chosen before the fallback, so a native folder ends in '/' and a drive-letter
  // path in '\'.
  const char separator = folder.empty() ? '/' : '\\';
  if (folder.empty()) folder = nativeFolder;
  if (folder.back() != separator) folder += separator;
  return folder;
}

std::optional<MenuStyle> MenuStyleOf(int value) {
  if (value < 1 || value > 3) return std::nullopt;
  return static_cast<MenuStyle>(value);
}

}  // namespace config
