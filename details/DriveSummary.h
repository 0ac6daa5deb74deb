#pragma once
// The page "Souhrnné informace": which drives the summary counts and what they add up to,
// and how many listed drives there are of each kind.

#include <string>
#include <vector>

#include "core/DriveInfo.h"
#include "core/Settings.h"
#include "details/DetailTexts.h"

namespace details {

struct DriveSummary {
  // "C:,D:" - the counted drives' letters; "žádné jednotky" when none is counted.
  std::string SelectedDisks;
  // The sums. With nothing to sum the byte texts read "N/A" and the rest is empty.
  SpaceTexts texts;
};

// Counts every listed drive whose main-list line is selected (`selectedLines[k]` for
// Disks[k + 1]) when "Count Only Selected" is on, otherwise every drive whose kind one of the
// "Count ..." settings names (fixed and no-root-directory for "Count HDDs"). A counted drive
// that is not ready adds its letter but nothing to the sums.
DriveSummary SummarizeDrives(const core::DriveInventory& inventory, const core::Settings& settings,
                             const std::vector<bool>& selectedLines);

struct DriveCounts {
  int local = 0;  // fixed and no-root-directory
  int network = 0;
  int cdRom = 0;
  int removable = 0;
  int total() const { return local + network + cdRom + removable; }
};

// The listed drives by their recorded kind, whatever the "Count" settings say.
DriveCounts CountDrives(const core::DriveInventory& inventory);

}  // namespace details
