#pragma once
// Label, serial number and type of the file system on a block device (or an image file).

#include <cstdint>
#include <string>

namespace platform::native {

struct VolumeIdentity {
  std::string label;
  std::string uuid;
  std::uint32_t serial = 0;
  std::string type;  // "ext4", "vfat", "exfat", "ntfs", ...; empty when unknown
};

// The 32-bit serial number Windows would show for a file-system UUID as libblkid writes it:
// the volume id of FAT ("1A2B-3C4D" -> 0x1A2B3C4D) and the low half of NTFS's 64-bit number
// (16 digits, the last 8), otherwise the first eight hexadecimal digits. 0 when it has none.
std::uint32_t serialFromUuid(const std::string& uuid);

// Reads label, UUID and type with libblkid. Without the right to read the device (the normal
// case for a user), falls back to udev: the /dev/disk/by-label and /dev/disk/by-uuid links,
// and the type from udev's record of the device in `udevDataFolder` ("ID_FS_TYPE").
// False when neither way knows the device.
bool probeVolume(const std::string& device, VolumeIdentity& identity,
                 const std::string& udevDataFolder = "/run/udev/data");

}  // namespace platform::native
