/*
 * Maps alert lines to the record they edit and formats free space and limits for the alert window.
 */
#include "watcher/WatchAlertRules.h"

#include "core/SizeTexts.h"

namespace watcher {

int EditedIndex(const AlertList& alert, int line, bool useGlobalSettings) {
  // Global mode edits record 0 even for a line that is out of range.
  if (useGlobalSettings) return 0;
  if (line < 0 || line >= static_cast<int>(alert.map.size())) return -1;
  return alert.map[line];
}

std::string FreeSpaceText(const core::DriveInfo& drive) {
  return core::FreeFigure(drive.FreeBytes, core::SizeUnit::MegaBytes) + " MB";
}

std::string LimitText(std::int32_t megabytes) {
  std::string text = std::to_string(megabytes);
  core::SetDots(text);
  return text + " MB";
}

void ApplyAlertEdit(core::DriveInventory& inventory, int editedIndex, bool watchOff,
                    std::int32_t limitMB) {
  // The index is not checked here, so the caller must pass a valid Disks index, not -1.
  inventory.Disks[editedIndex].WatchOff = watchOff;
  inventory.Disks[editedIndex].WarnBelowMB = limitMB;
}

}  // namespace watcher
