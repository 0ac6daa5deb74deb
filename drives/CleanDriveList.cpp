/*
 * Lists the drives the junk-file searches offer and preselects some. CleanDriveList filters the
 * inventory through IsSearchableKind, and AutoSelectedLetters keeps the lines for which
 * AutoSelected finds an enabled group containing the line's kind.
 */
#include "drives/CleanDriveList.h"

#include "drives/DriveSelection.h"
#include "platform/Drives.h"

namespace drives {

bool IsSearchableKind(unsigned kind) {
  // The range covers the kinds numbered 1 through 4, from DRIVE_NO_ROOT_DIR to DRIVE_REMOTE.
  return kind >= platform::DRIVE_NO_ROOT_DIR && kind <= platform::DRIVE_REMOTE;
}

std::vector<CleanDriveLine> CleanDriveList(const core::DriveInventory& inventory) {
  std::vector<CleanDriveLine> lines;
  // Both bounds are checked, so a DiskCount larger than Disks stops at the vector's end.
  for (int r = 1; r <= inventory.DiskCount && r < static_cast<int>(inventory.Disks.size()); ++r) {
    const core::DriveInfo& drive = inventory.Disks[r];
    if (IsSearchableKind(drive.DriveType)) lines.push_back({r, drive.Letter, drive.DriveType});
  }
  return lines;
}

bool AutoSelected(const CleanDriveLine& line, const AutoSelect& choice) {
  // A line is taken when any enabled group contains its kind.
  return (choice.fixed && InDriveGroup(line.kind, DriveGroup::Local)) ||
         (choice.removable && InDriveGroup(line.kind, DriveGroup::Removable)) ||
         (choice.network && InDriveGroup(line.kind, DriveGroup::Network));
}

std::vector<char> AutoSelectedLetters(const std::vector<CleanDriveLine>& lines,
                                      const AutoSelect& choice) {
  std::vector<char> letters;
  for (const CleanDriveLine& line : lines)
    if (AutoSelected(line, choice)) letters.push_back(line.letter);
  return letters;
}

}  // namespace drives
