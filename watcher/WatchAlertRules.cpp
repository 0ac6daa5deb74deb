#include "watcher/WatchAlertRules.h"

#include <cmath>

namespace watcher {
namespace {

// "," before every group of three digits counted from the right.
std::string Grouped(long long value) {
  std::string text = std::to_string(value);
  const std::size_t firstDigit = text[0] == '-' ? 1 : 0;
  for (std::size_t d = text.size(); d > firstDigit + 3; d -= 3) text.insert(d - 3, ",");
  return text;
}

}  // namespace

int EditedIndex(const AlertList& alert, int line, bool useGlobalSettings) {
  if (useGlobalSettings) return 0;
  if (line < 0 || line >= static_cast<int>(alert.map.size())) return -1;
  return alert.map[line];
}

std::string FreeSpaceText(const core::DriveInfo& drive) {
  // nearbyint rounds with the current mode, round-to-nearest-even by default, as the drive
  // list does.
  const long long megabytes = static_cast<long long>(std::nearbyint(drive.FreeBytes / 1048576.0L));
  return Grouped(megabytes) + " MB";
}

std::string LimitText(std::int32_t megabytes) { return Grouped(megabytes) + " MB"; }

void ApplyAlertEdit(core::DriveInventory& inventory, int editedIndex, bool watchOff,
                    std::int32_t limitMB) {
  inventory.Disks[editedIndex].WatchOff = watchOff;
  inventory.Disks[editedIndex].WarnBelowMB = limitMB;
}

}  // namespace watcher
