#include "details/LabelChange.h"

#include "core/SizeTexts.h"

namespace details {

bool VolumeLabelMayChange(platform::Platform& platform, const core::DriveInfo& drive) {
  return drive.Letter != 0 && drive.DriveType != platform::DRIVE_CDROM &&
         platform.drives.volumeLabelChangeable(drive.Letter);
}

namespace {

// Whether the letter of `drive` still names the drive the record describes: the same folder
// and the same volume serial number. A drive mounted or removed since the list was read
// moves the letters behind it, and the label must not go to whatever holds the letter now.
bool StillTheDriveShown(platform::Drives& drives, const core::DriveInfo& drive) {
  if (drives.rootDirectory(drive.Letter) != drive.Directory) return false;
  platform::VolumeInfo volume;
  std::string serialText;
  std::string serialHex;
  if (drives.volumeInformation(drive.Letter, volume))
    core::SerialTexts(volume.serial, serialText, serialHex);
  return serialText == drive.SerialText;
}

}  // namespace

bool ChangeVolumeLabel(platform::Platform& platform, core::DriveInventory& inventory,
                       std::size_t index, const std::string& label) {
  core::DriveInfo& r = inventory.Disks[index];
  if (r.Letter != 0 && StillTheDriveShown(platform.drives, r) &&
      platform.drives.setVolumeLabel(r.Letter, label)) {
    r.VolumeLabel = label;
    return true;
  }
  platform.boxes.messageBox("TDetails", kLabelChangeFailedText, kLabelChangeFailedCaption,
                            platform::MB_OK | platform::MB_ICONSTOP);
  return false;
}

}  // namespace details
