#pragma once
// The drive list of the junk-file searches and its automatic selection. The ZodeRarodev
// dialog and the command-line tool both take their drives from here, so a search started
// from either one offers and preselects the same drives.

#include <vector>

#include "core/DriveInfo.h"

namespace drives {

// One line of the search's drive list: the drive's record number in Disks, its letter and
// its kind as the inventory last saw it.
struct CleanDriveLine {
  int record = 0;
  char letter = 0;
  unsigned kind = 0;
};

// Which kinds the automatic selection takes: "Auto Select Fixed" (fixed drives and drives
// without a root directory), "Auto Select Removable", and the network drives (the dialog's
// unsaved box, the command line's --network).
struct AutoSelect {
  bool fixed = false;
  bool removable = false;
  bool network = false;
};

// Whether the searches offer a drive of this kind: no-root (1), removable (2), fixed (3) and
// network (4) drives; CD-ROMs and unknown kinds are not searched.
bool IsSearchableKind(unsigned kind);

// The searchable drives of Disks[1..DiskCount], in inventory order.
std::vector<CleanDriveLine> CleanDriveList(const core::DriveInventory& inventory);

// Whether the automatic selection takes a line.
bool AutoSelected(const CleanDriveLine& line, const AutoSelect& choice);

// The letters of the lines the automatic selection takes, in line order.
std::vector<char> AutoSelectedLetters(const std::vector<CleanDriveLine>& lines,
                                      const AutoSelect& choice);

}  // namespace drives
