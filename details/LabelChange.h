#pragma once
// Renaming the volume of a listed drive from the details window.

#include <cstddef>
#include <string>

#include "core/DriveInfo.h"
#include "platform/Platform.h"

namespace details {

inline constexpr const char* kLabelChangeFailedText =
    "Nelze změnit jmenovku disku, přístup byl zamítnut";
inline constexpr const char* kLabelChangeFailedCaption = "Chyba...";

// Whether the details window lets the user edit the label of `drive`: a listed drive that
// is no CD-ROM and whose label the platform can change on the drive's own file system
// (Drives::volumeLabelChangeable: not a folder inside another file system, not a network
// drive). Asks the platform each time, since mounts come and go.
bool VolumeLabelMayChange(platform::Platform& platform, const core::DriveInfo& drive);

// Gives the volume of Disks[index] the label `label`, provided the record's letter still
// names the drive the record describes (its Directory and serial number as read now). On
// success the record holds the new
// label and true comes back; on failure (the platform refused: no rights, no tool, a label
// the file system cannot hold) the error box is shown, owned by the details window, and the
// record keeps its label.
bool ChangeVolumeLabel(platform::Platform& platform, core::DriveInventory& inventory,
                       std::size_t index, const std::string& label);

}  // namespace details
