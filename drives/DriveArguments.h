#pragma once
// The drive arguments that the scan and defragment tools receive: one "X: " entry (letter,
// colon, blank) per local drive, in list order, so that a non-empty text ends with a blank.
// Local means fixed, or reported as having no root directory (the program treats that kind as
// fixed throughout); removable, CD-ROM and network drives never take part.

#include <string>
#include <vector>

#include "core/DriveInfo.h"

namespace drives {

// True for the drive kinds that count as local: DRIVE_FIXED and DRIVE_NO_ROOT_DIR.
bool isLocalDriveType(unsigned driveType);

// The selected-drives text: the local drives among the selected list lines (line k is
// Disks[k + 1]), in list order whatever the order of `selectedLines`. Lines outside the
// inventory are skipped. Empty when no local drive is selected.
std::string SelectedDrivesString(const core::DriveInventory& inventory,
                                 const std::vector<int>& selectedLines);

// The local-drives text: every listed local drive (Disks[1..DiskCount]), selected or not,
// judged by the kind stored at the last refresh. Empty when none is listed.
std::string LocalDrivesString(const core::DriveInventory& inventory);

// The selected lines that name a listed drive, in list order, each once.
std::vector<int> ListedLinesInOrder(const core::DriveInventory& inventory,
                                    std::vector<int> selectedLines);

}  // namespace drives
