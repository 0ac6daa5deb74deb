/*
 * Builds the setup window's drive entries from the inventory and writes edited minimums into its
 * records.
 */
#include "watcher/WatchSetupRules.h"

#include "platform/Drives.h"

namespace watcher {

bool HasOwnMinimum(unsigned driveType) {
  return driveType == platform::DRIVE_FIXED || driveType == platform::DRIVE_NO_ROOT_DIR;
}

std::vector<SetupEntry> BuildSetupMap(const core::DriveInventory& inventory) {
  // Entry 0 is always present, so the map is never empty.
  std::vector<SetupEntry> entries{{"Globálně", 0}};
  for (int i = 1; i <= inventory.DiskCount && i < static_cast<int>(inventory.Disks.size()); ++i) {
    const core::DriveInfo& drive = inventory.Disks[i];
    if (HasOwnMinimum(drive.DriveType))
      entries.push_back({std::string("Disk ") + drive.Letter + ":", i});
  }
  return entries;
}

int InitialSetupEntry(const std::vector<SetupEntry>& entries, bool useGlobalSettings) {
  // Entry 1 is the first listed drive with its own minimum: with the map {Globálně, Disk C:} in
  // per-drive mode, entry 1 is selected.
  return !useGlobalSettings && entries.size() > 1 ? 1 : 0;
}

void SetMinimum(core::DriveInventory& inventory, int index, std::int32_t megabytes) {
  inventory.Disks[index].MinFreeMB = megabytes;
  inventory.Disks[index].WarnBelowMB = megabytes;
}

}  // namespace watcher
