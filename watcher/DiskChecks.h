#pragma once
// The System Watcher: compares each listed drive's last known free space with a minimum and
// tells the alert window which drives are below it.
//
// Who calls whom:
//   TMainForm::Timer3Timer (the periodic tick, only while "Enabled" is on) and
//   TMainForm::DoDiskChecksMClick (check now) run DiskChecks over the main window's inventory.
//   When it finds drives below, the main window fills TWatchAlert with the AlertList and shows
//   it. TWatchSetup edits the settings and limits read here (WatchSetupRules.h); TWatchAlert
//   re-arms or switches off the limits of the reported drives (WatchAlertRules.h).
//
// The check never queries a drive: it works on the FreeBytes that the last inventory refresh
// stored. A drive that refresh found not ready is not compared: the figure its position
// holds is 0 or that of another drive or medium.

#include <string>
#include <vector>

#include "core/DriveInfo.h"

namespace watcher {

// The alert window's drive list: one line "Disk X:" per reported drive, and for each line the
// Disks index it names (the alert map). Both vectors always have the same length.
struct AlertList {
  std::vector<std::string> lines;
  std::vector<int> map;

  void clear() {
    lines.clear();
    map.clear();
  }
  bool empty() const { return lines.empty(); }
};

// One limit in bytes: megabytes × 1,048,576 in 64-bit arithmetic (limits go up to 99,999 MB,
// which overflows 32 bits).
long long LimitBytes(std::int32_t megabytes);

// Whether the drive at Disks[index] (1..DiskCount) is below its limit. Global mode compares
// with Disks[0].WarnBelowMB and never reports a CD-ROM; per-drive mode compares with the
// drive's own WarnBelowMB. A drive switched off (WatchOff) and a limit of 0 never report;
// free space equal to the limit does not report. Nor does a drive whose size the last
// refresh could not read (TotalBytes -1: a removable or CD drive not ready): its FreeBytes is
// not its own figure.
bool IsBelowLimit(const core::DriveInventory& inventory, int index, bool useGlobalSettings);

// The check. While either watcher window is visible it does nothing and returns false, so the
// alert's list never changes under the user. Otherwise it rebuilds `alert` (cleared first, so
// it is empty afterwards when nothing is below) and returns true exactly when some drive was
// found below: the caller then shows the alert.
bool DiskChecks(const core::DriveInventory& inventory, bool useGlobalSettings,
                bool watcherWindowVisible, AlertList& alert);

}  // namespace watcher
