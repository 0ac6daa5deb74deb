/*
 * Summarises the listed drives for the summary page. SummarizeDrives walks Disks[1..DiskCount] and
 * decides for each drive whether it counts, either from the main list's selection or from the kind
 * settings. It collects the counted letters, sums the sizes of ready drives and formats the sums
 * through DriveSpaceTexts. CountDrives tallies kinds regardless of settings.
 */
#include "details/DriveSummary.h"

namespace details {

namespace {

bool kindCounted(unsigned kind, const core::Settings& settings) {
  switch (kind) {
    case platform::DRIVE_FIXED:
    case platform::DRIVE_NO_ROOT_DIR:
      return settings.countHdds;
    case platform::DRIVE_REMOVABLE:
      return settings.countRemovables;
    case platform::DRIVE_REMOTE:
      return settings.countNetworks;
    case platform::DRIVE_CDROM:
      return settings.countCdRoms;
    default:
      // Kinds outside these cases are never counted by the settings.
      return false;
  }
}

}  // namespace

DriveSummary SummarizeDrives(const core::DriveInventory& inventory, const core::Settings& settings,
                             const std::vector<bool>& selectedLines) {
  DriveSummary summary;
  long double total = 0;
  long double free = 0;
  for (std::size_t i = 1; i <= inventory.DiskCount; ++i) {
    const core::DriveInfo& r = inventory.Disks[i];
    const bool counted = settings.countOnlySelected
                             ? (i - 1 < selectedLines.size() && selectedLines[i - 1])
                             : kindCounted(r.DriveType, settings);
    if (!counted) continue;
    // Each letter carries a trailing comma, which pop_back below removes from the last one.
    summary.SelectedDisks += std::string(1, r.Letter) + ":,";
    // A drive that is not ready has no size; its last free figure is stale.
    if (r.TotalBytes < 0) continue;
    total += r.TotalBytes;
    free += r.FreeBytes;
  }
  // The fallback ends in a blank so that the same pop_back strips it. "C:,D:," becomes "C:,D:".
  if (summary.SelectedDisks.empty()) summary.SelectedDisks = "žádné jednotky ";
  summary.SelectedDisks.pop_back();

  // A zero sum (nothing counted, or only drives that are not ready or empty) shows "N/A" for the
  // byte texts and leaves the MB and percent texts empty.
  if (total == 0) {
    summary.texts.total = summary.texts.used = summary.texts.free = "N/A";
  } else {
    summary.texts = DriveSpaceTexts(total, free);
  }
  return summary;
}

DriveCounts CountDrives(const core::DriveInventory& inventory) {
  DriveCounts counts;
  for (std::size_t i = 1; i <= inventory.DiskCount; ++i) {
    switch (inventory.Disks[i].DriveType) {
      case platform::DRIVE_NO_ROOT_DIR:
      case platform::DRIVE_FIXED:
        ++counts.local;
        break;
      case platform::DRIVE_REMOVABLE:
        ++counts.removable;
        break;
      case platform::DRIVE_REMOTE:
        ++counts.network;
        break;
      case platform::DRIVE_CDROM:
        ++counts.cdRom;
        break;
      default:
        // Other kinds fall into no count, so total() can be less than DiskCount.
        break;
    }
  }
  return counts;
}

}  // namespace details
