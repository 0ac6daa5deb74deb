#include "drives/DriveArguments.h"

#include "platform/Drives.h"

namespace drives {

namespace {

void appendDrive(std::string& text, const core::DriveInfo& drive) {
  if (isLocalDriveType(drive.DriveType)) {
    text += drive.Letter;
    text += ": ";
  }
}

}  // namespace

bool isLocalDriveType(unsigned driveType) {
  return driveType == platform::DRIVE_FIXED || driveType == platform::DRIVE_NO_ROOT_DIR;
}

std::string SelectedDrivesString(const core::DriveInventory& inventory,
                                 const std::vector<int>& selectedLines) {
  std::string text;
  for (int line : selectedLines) {
    if (line < 0 || line >= inventory.DiskCount) continue;
    appendDrive(text, inventory.Disks[line + 1]);
  }
  return text;
}

std::string LocalDrivesString(const core::DriveInventory& inventory) {
  std::string text;
  for (int index = 1; index <= inventory.DiskCount; ++index) appendDrive(text, inventory.Disks[index]);
  return text;
}

}  // namespace drives
