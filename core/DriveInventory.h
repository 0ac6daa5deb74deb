#pragma once
// The drive inventory: Disks and DiskCount (core/DriveInfo.h) and the lines of the main
// window's drive list, rebuilt together by CheckFreeSpaces. The main window calls it at
// start-up, on refresh, on every automatic-refresh tick (with volume data) and when the unit
// or "%" changes (without). Everything else reads Disks by list position: line k is
// Disks[k + 1]. ApplyDriveMinimums loads the per-drive watcher limits once after the
// start-up rebuild; DriveHint gives the status-bar text for the line under the mouse.

#include <string>
#include <vector>

#include "core/DriveInfo.h"
#include "core/SettingsFile.h"
#include "core/SizeTexts.h"
#include "platform/Drives.h"

namespace core {

// The drive list's new lines ("C: 1,177", "E: Removable not ready", "F: CD not ready",
// "F: Audio CD") and which of them are selected.
struct InventoryListing {
  std::vector<std::string> lines;
  std::vector<bool> selected;  // same length as lines
};

// Rebuilds entries 1..DiskCount of inventory.Disks and DiskCount from the drives C: to Z:
// (A: and B: are never queried). Per letter: one kind query and one size query; with
// readVolumeInfo a volume query for each ready drive; with withPercent one more size query
// for a listed fixed, remote or no-root drive (when it fails, the percentage comes from the
// first query). Fixed, remote and no-root drives are listed when ready, removable and CD
// drives always, unknown and RAM disks never. Watcher fields of listed positions stay;
// positions DiskCount+1..28 lose their volume texts, kind and limits.
// Line k of the result is selected when oldSelection[k] is true (positions beyond it are not).
InventoryListing CheckFreeSpaces(platform::Drives& drives, DriveInventory& inventory, SizeUnit unit,
                                 bool withPercent, bool readVolumeInfo,
                                 const std::vector<bool>& oldSelection);

// For each line of the rebuilt list (Disks[1..DiskCount]), the line of `oldLines` (the
// records of the list before the rebuild, line j being oldLines[j]) that showed the same
// drive, or -1 for a drive that was not listed. The same drive is the same Directory, under
// the same letter where one has it, otherwise under whatever letter it has now; records
// without a Directory match by letter.
std::vector<int> FollowDrives(const std::vector<DriveInfo>& oldLines,
                              const DriveInventory& inventory);

// Which lines of the rebuilt list are selected (line k is Disks[k+1]) when line j of
// `oldLines` was selected as oldSelected[j] said: each drive keeps its selection wherever it
// is listed now (FollowDrives); a drive listed for the first time comes unselected.
std::vector<bool> CarrySelection(const std::vector<DriveInfo>& oldLines,
                                 const std::vector<bool>& oldSelected,
                                 const DriveInventory& inventory);

// The line of the rebuilt list that shows the drive line `oldLine` of `oldLines` showed, or
// -1 when that drive is not listed any more.
int FollowLine(const std::vector<DriveInfo>& oldLines, int oldLine,
               const DriveInventory& inventory);

// The line (1..DiskCount) of the drive whose letter stood for `directory`, or 0 when none.
int LineOfDirectory(const DriveInventory& inventory, const std::string& directory);

// Whether a listed letter stands for another folder now than at the last rebuild: a drive
// was mounted or removed before it, and the letters of the list name other drives.
bool LettersMoved(platform::Drives& drives, const DriveInventory& inventory);

// Status-bar hint of list line `line`: "C: (SYSTEM), místní"; "Vybrané disky" for -1
// (no line under the mouse) or a line outside the listed drives.
std::string DriveHint(const DriveInventory& inventory, int line);

// The hint word of a drive kind: "místní", "výměnný", "síťový", "CDROM", or empty.
std::string DriveKindWord(unsigned driveType);

// For every listed drive of kind fixed (3) or no-root (1): reads "Disk X:" of section
// "DiskChecking" (default 0) into MinFreeMB and copies it into WarnBelowMB. A file that does
// not answer within the context's loadDeadline, or did not at the load, changes nothing.
void ApplyDriveMinimums(SettingsContext& context);

}  // namespace core
