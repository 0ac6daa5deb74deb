#pragma once
// Label and serial number of the file system on a block device (or an image file).

#include <cstdint>
#include <string>

namespace platform::native {

struct VolumeIdentity {
  std::string label;
  std::string uuid;
  std::uint32_t serial = 0;
};

// The 32-bit serial number Windows would show for a file-system UUID as libblkid writes it:
// the volume id of FAT ("1A2B-3C4D" -> 0x1A2B3C4D) and the low half of NTFS's 64-bit number
// (16 digits, the last 8), otherwise the first eight hexadecimal digits. 0 when it has none.
std::uint32_t serialFromUuid(const std::string& uuid);

// Reads label and UUID with libblkid. Without the right to read the device (the normal case
// for a user), falls back to udev's /dev/disk/by-label and /dev/disk/by-uuid links.
// False when neither way knows the device.
bool probeVolume(const std::string& device, VolumeIdentity& identity);

}  // namespace platform::native
