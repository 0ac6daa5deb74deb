#include "platform/linux/VolumeLabelTarget.h"

#include <sys/stat.h>

#include "platform/linux/VolumeProbe.h"

namespace platform::native {

namespace {

// The mount a lookup of `directory` reaches when `directory` is a mount point: the last one
// on it in table order hides the earlier ones.
const MountEntry* topMountOn(const std::vector<MountEntry>& table, const std::string& directory) {
  const MountEntry* top = nullptr;
  for (const MountEntry& entry : table)
    if (entry.target == directory) top = &entry;
  return top;
}

// The mount's source is the block device that holds it (a FUSE daemon may write any device
// path as its source; only the kernel's device number tells), and the folder is on it.
bool isOwnBlockDevice(const MountEntry& mount, const std::string& directory) {
  if (mount.device == 0) return false;
  struct stat source {};
  if (stat(mount.source.c_str(), &source) != 0 || !S_ISBLK(source.st_mode) ||
      source.st_rdev != mount.device)
    return false;
  struct stat folder {};
  return stat(directory.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
         folder.st_dev == mount.device;
}

}  // namespace

bool findLabelTarget(const std::vector<MountEntry>& table, const std::string& directory,
                     LabelTarget& target) {
  const MountEntry* mount = topMountOn(table, directory);
  if (!mount || mount->fsRoot != "/" || !isOwnBlockDevice(*mount, directory)) return false;
  std::string type = mount->fsType;
  if (type == "fuseblk") {
    // exFAT or NTFS through FUSE: the mount table does not say which.
    VolumeIdentity identity;
    if (!probeVolume(mount->source, identity)) return false;
    type = identity.type;
  }
  if (!hasLabelTool(type)) return false;
  target = LabelTarget{type, mount->source, directory};
  return true;
}

}  // namespace platform::native
