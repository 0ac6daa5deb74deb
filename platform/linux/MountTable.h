#pragma once
// The Linux side of the drive letters: the mount table and the drive map built from it.
//
//   MountTable   reads a mount table (/proc/self/mountinfo or fstab format) through libmount.
//   DriveMap     pure rules: mount table -> letters C: to Z: with kind and directory;
//                the hand-written drive-map file that replaces the automatic map.
//   BlockDevice  asks sysfs whether a block device is removable.
//   VolumeProbe  label, serial number and type of a file system through libblkid.
//   VolumeLabel  renaming a volume with the file system's own tool.
//   VolumeLabelTarget  whether a drive's folder is a file system's own root that a label
//                change may reach (and only it).
//   OpticalDrives  the optical drives sysfs lists, the table of contents of an audio CD.
//   LinuxDrives  platform::Drives over the above, plus statvfs for sizes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::native {

// One line of a mount table, with libmount's unescaping applied ("\040" is a blank).
struct MountEntry {
  std::string source;  // "/dev/sda1", "server:/export", "proc", ...
  std::string target;  // mount point
  std::string fsType;  // "ext4", "nfs4", "fuse.sshfs", ...
  std::string fsRoot;  // the directory of the file system that is mounted ("/" unless a bind
                       // mount or a subvolume); "/" for fstab-format tables
  dev_t device = 0;    // major:minor of mountinfo; 0 when the table does not say
  int id = 0;          // the mount id of mountinfo; 0 when the table does not say
  // For a FUSE mount ("fuse", "fuse.*", "fuseblk"), the user who mounted it (its "user_id"
  // option); -1 for other mounts and when the table does not say.
  long long fuseUser = -1;
};

// Reads the table at `path` in the order of its lines. Lines libmount cannot parse are
// skipped. Returns false (and leaves `entries` empty) when the file cannot be read.
bool readMountTable(const std::string& path, std::vector<MountEntry>& entries);

}  // namespace platform::native
