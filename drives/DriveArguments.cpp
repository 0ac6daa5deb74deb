/*
 * Builds the drive texts for the scan and defragment tools. appendDrive writes "X: " only for
 * local kinds. SelectedDrivesString first normalises the selection through ListedLinesInOrder,
 * while LocalDrivesString walks the whole inventory.
 */
#include "drives/DriveArguments.h"

#include <algorithm>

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
  for (int line : ListedLinesInOrder(inventory, selectedLines))
    appendDrive(text, inventory.Disks[line + 1]);
  return text;
}

std::string LocalDrivesString(const core::DriveInventory& inventory) {
  std::string text;
  for (int index = 1; index <= inventory.DiskCount; ++index)
    appendDrive(text, inventory.Disks[index]);
  return text;
}

std::vector<int> ListedLinesInOrder(const core::DriveInventory& inventory,
                                    std::vector<int> selectedLines) {
  // Drops lines outside 0..DiskCount-1. For example, {2, 0, 5, 2} with DiskCount 4 becomes {2, 0,
  // 2}, which the sort and unique below turn into {0, 2}.
  std::erase_if(selectedLines, [&](int line) { return line < 0 || line >= inventory.DiskCount; });
  std::sort(selectedLines.begin(), selectedLines.end());
  // unique removes only adjacent duplicates, which is why the sort comes first.
  selectedLines.erase(std::unique(selectedLines.begin(), selectedLines.end()), selectedLines.end());
  return selectedLines;
}

}  // namespace drives
