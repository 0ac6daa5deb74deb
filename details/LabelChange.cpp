#include "details/LabelChange.h"

namespace details {

bool VolumeLabelMayChange(platform::Platform& platform, const core::DriveInfo& drive) {
  return drive.Letter != 0 && drive.DriveType != platform::DRIVE_CDROM &&
         platform.drives.volumeLabelChangeable(drive.Letter);
}

bool ChangeVolumeLabel(platform::Platform& platform, core::DriveInventory& inventory,
                       std::size_t index, const std::string& label) {
  core::DriveInfo& r = inventory.Disks[index];
  if (r.Letter != 0 && platform.drives.setVolumeLabel(r.Letter, label)) {
    r.VolumeLabel = label;
    return true;
  }
  platform.boxes.messageBox("TDetails", kLabelChangeFailedText, kLabelChangeFailedCaption,
                            platform::MB_OK | platform::MB_ICONSTOP);
  return false;
}

}  // namespace details
