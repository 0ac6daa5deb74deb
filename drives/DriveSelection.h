#pragma once
// Selection of drive-list lines by drive kind ("Vybrat místní / síťové / CD ROM / výměnné
// jednotky"). The kind is asked afresh for every line, so a drive whose kind changed since
// the last refresh is judged by what it is now.

#include <vector>

#include "core/DriveInfo.h"
#include "platform/Drives.h"

namespace drives {

enum class DriveGroup { Local, Network, CdRom, Removable };

// Whether a drive kind (GetDriveTypeA number) belongs to the group: local = fixed (3) or
// no-root (1), network = remote (4), CD-ROM = 5, removable = 2.
bool InDriveGroup(unsigned driveType, DriveGroup group);

// The new selection of lines 0..DiskCount-1: line k is selected exactly when the drive of
// Disks[k + 1] answers a kind of `group` now.
std::vector<bool> SelectByKind(platform::Drives& drives, const core::DriveInventory& inventory,
                               DriveGroup group);

}  // namespace drives
