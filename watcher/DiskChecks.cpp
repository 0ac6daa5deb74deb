#include "watcher/DiskChecks.h"

#include "platform/Drives.h"

namespace watcher {

long long LimitBytes(std::int32_t megabytes) {
  return static_cast<long long>(megabytes) * 1048576LL;
}

bool IsBelowLimit(const core::DriveInventory& inventory, int index, bool useGlobalSettings) {
  const core::DriveInfo& drive = inventory.Disks[index];
  if (useGlobalSettings && drive.DriveType == platform::DRIVE_CDROM) return false;
  if (drive.WatchOff) return false;
  // Not read at the last refresh: the figure the position holds is 0 or another drive's (or
  // medium's), so nothing is known to compare. The drive list shows the drive not ready.
  if (drive.TotalBytes < 0) return false;
  const std::int32_t limit = useGlobalSettings ? inventory.Disks[0].WarnBelowMB : drive.WarnBelowMB;
  return drive.FreeBytes < static_cast<long double>(LimitBytes(limit));
}

bool DiskChecks(const core::DriveInventory& inventory, bool useGlobalSettings,
                bool watcherWindowVisible, AlertList& alert) {
  if (watcherWindowVisible) return false;
  alert.clear();
  for (int i = 1; i <= inventory.DiskCount && i < static_cast<int>(inventory.Disks.size()); ++i) {
    if (!IsBelowLimit(inventory, i, useGlobalSettings)) continue;
    alert.lines.push_back(std::string("Disk ") + inventory.Disks[i].Letter + ":");
    alert.map.push_back(i);
  }
  return !alert.empty();
}

}  // namespace watcher
