/*
 * Turns the drive list into a per-line selection by drive kind: SelectByKind asks the platform for
 * each listed letter's kind now, and InDriveGroup sorts that kind into one of the four groups.
 */
#include "drives/DriveSelection.h"

namespace drives {

bool InDriveGroup(unsigned driveType, DriveGroup group) {
  switch (group) {
    case DriveGroup::Local:
      return driveType == platform::DRIVE_FIXED || driveType == platform::DRIVE_NO_ROOT_DIR;
    case DriveGroup::Network:
      return driveType == platform::DRIVE_REMOTE;
    case DriveGroup::CdRom:
      return driveType == platform::DRIVE_CDROM;
    case DriveGroup::Removable:
      return driveType == platform::DRIVE_REMOVABLE;
  }
  return false;
}

std::vector<bool> SelectByKind(platform::Drives& drives, const core::DriveInventory& inventory,
                               DriveGroup group) {
  std::vector<bool> selected;
  for (int line = 0; line < inventory.DiskCount; ++line) {
    const char letter = inventory.Disks[line + 1].Letter;
    selected.push_back(InDriveGroup(drives.driveType(letter), group));
  }
  return selected;
}

}  // namespace drives
