#pragma once
// Rules of the watcher alert window (TWatchAlert) that do not depend on its widgets. In global
// mode every line of the alert edits record 0 (the global limit); in per-drive mode a line
// edits its own drive. The free space shown is always that of the selected line's drive.

#include <cstdint>
#include <string>

#include "core/DriveInfo.h"
#include "watcher/DiskChecks.h"

namespace watcher {

// The Disks index that the alert edits for a line of its list: 0 in global mode, otherwise
// the line's alert-map entry, or -1 when the list has no such line.
int EditedIndex(const AlertList& alert, int line, bool useGlobalSettings);

// Free space of a drive in whole megabytes (exact halves to the even neighbour), digits grouped
// by "," every three, + " MB": 1,234 MB.
std::string FreeSpaceText(const core::DriveInfo& drive);

// A limit in megabytes, grouped, + " MB".
std::string LimitText(std::int32_t megabytes);

// The user changed the alert's switch or number: the edited record takes both at once.
// Nothing is saved.
void ApplyAlertEdit(core::DriveInventory& inventory, int editedIndex, bool watchOff,
                    std::int32_t limitMB);

}  // namespace watcher
