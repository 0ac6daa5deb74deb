/*
 * Reads the label, UUID and type of the file system on a device. libblkid's superblock probe is
 * tried first, and udev's /dev/disk/by-label and /dev/disk/by-uuid links and its data record serve
 * as the fallback. probeVolume runs these steps in order, and the serial is always derived from
 * whichever UUID was found. In the fallback, the device is compared by canonical path, so a device
 * named through any symlink still matches its udev links.
 */
#include "platform/linux/VolumeProbe.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace platform::native {

namespace fs = std::filesystem;

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool probeWithBlkid(const std::string& device, VolumeIdentity& identity) {
  blkid_probe probe = blkid_new_probe_from_filename(device.c_str());
  if (!probe) return false;
  blkid_probe_enable_superblocks(probe, 1);
  blkid_probe_set_superblocks_flags(probe,
                                    BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
  bool found = false;
  // Only a result of 0 counts as found; a value lookup that then fails leaves that field as
  // probeVolume cleared it.
  if (blkid_do_safeprobe(probe) == 0) {
    found = true;
    const char* value = nullptr;
    if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value)
      identity.label = value;
    if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value)
      identity.uuid = value;
    if (blkid_probe_lookup_value(probe, "TYPE", &value, nullptr) == 0 && value)
      identity.type = value;
  }
  blkid_free_probe(probe);
  return found;
}

// udev writes unsafe characters of a label as "\xNN".
std::string decodeUdevName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // The check i + 3 < size makes sure both hex digits exist: "My\x20Disk" decodes to "My Disk",
    // while a trailing "\x2" is kept as it stands.
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && isHex(name[i + 2]) &&
        isHex(name[i + 3])) {
      out += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

// The name of the link in `folder` that points at `device`, decoded; empty when none does.
std::string linkNaming(const fs::path& folder, const fs::path& device) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code linkError;
    // The link's target is resolved and compared with the already canonical device path; a link
    // that cannot be resolved sets linkError and is skipped.
    if (fs::canonical(it->path(), linkError) == device && !linkError)
      return decodeUdevName(it->path().filename().string());
  }
  return {};
}

// The file-system type udev recorded for a block device ("E:ID_FS_TYPE=ntfs" in the file
// "b<major>:<minor>"); empty when the device is no block device or udev has no record.
std::string udevFileSystemType(const std::string& udevDataFolder, const std::string& device) {
  struct stat info {};
  if (stat(device.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return {};
  // For example, a device with number 8:1 gives the record "<udevDataFolder>/b8:1".
  const std::string record = udevDataFolder + "/b" + std::to_string(major(info.st_rdev)) + ":" +
                             std::to_string(minor(info.st_rdev));
  std::ifstream lines(record);
  const std::string key = "E:ID_FS_TYPE=";
  std::string line;
  // At most 4096 lines are read, so an endless or huge record cannot hold the probe.
  for (int count = 0; count < 4096 && std::getline(lines, line); ++count)
    if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
  return {};
}

}  // namespace

std::uint32_t serialFromUuid(const std::string& uuid) {
  std::string digits;
  for (char c : uuid)
    if (isHex(c)) digits += c;
  if (digits.empty()) return 0;
  // An NTFS UUID is 16 digits with no separators, so both sizes are 16: "0123456789ABCDEF" gives
  // 0x89ABCDEF. "1A2B-3C4D" has 8 digits and gives 0x1A2B3C4D.
  const bool ntfs = digits.size() == 16 && uuid.size() == 16;
  digits = ntfs ? digits.substr(8) : digits.substr(0, 8);
  return static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
}

bool probeVolume(const std::string& device, VolumeIdentity& identity,
                 const std::string& udevDataFolder) {
  // Cleared first, so no field from an earlier use of `identity` survives a failed lookup.
  identity = VolumeIdentity{};
  bool found = probeWithBlkid(device, identity);
  if (!found) {
    std::error_code error;
    const fs::path real = fs::canonical(device, error);
    if (error) return false;
    identity.label = linkNaming("/dev/disk/by-label", real);
    identity.uuid = linkNaming("/dev/disk/by-uuid", real);
    identity.type = udevFileSystemType(udevDataFolder, real.string());
    found = !identity.label.empty() || !identity.uuid.empty() || !identity.type.empty();
  }
  identity.serial = serialFromUuid(identity.uuid);
  return found;
}

}  // namespace platform::native
