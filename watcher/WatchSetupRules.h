#pragma once
// Rules of the watcher settings window (TWatchSetup) that do not depend on its widgets: which
// entries its drive box offers, which one it selects when shown, and what editing a minimum
// does to the inventory.

#include <cstdint>
#include <string>
#include <vector>

#include "core/DriveInfo.h"

namespace watcher {

// One entry of the drive box and the Disks index it stands for (the setup map).
struct SetupEntry {
  std::string caption;
  int index = 0;
};

// Whether a drive of this kind carries its own saved minimum: fixed (3) or no-root (1).
// Only such drives are offered in the setup window and loaded or saved per drive.
bool HasOwnMinimum(unsigned driveType);

// "Globálně" (record 0) first, then "Disk X:" for every listed drive that HasOwnMinimum,
// in list order.
std::vector<SetupEntry> BuildSetupMap(const core::DriveInventory& inventory);

// The entry selected when the window is shown: the first drive in per-drive mode when there
// is one, otherwise "Globálně" (entry 0).
int InitialSetupEntry(const std::vector<SetupEntry>& entries, bool useGlobalSettings);

// A new minimum typed, spun or shown for an entry: both the saved minimum and the limit the
// check compares with become that number.
void SetMinimum(core::DriveInventory& inventory, int index, std::int32_t megabytes);

}  // namespace watcher
