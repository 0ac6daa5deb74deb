#pragma once
// Which file system a label change of a drive would reach. A drive's folder may be any
// folder (a hand-mapped one, a bind mount, a network or FUSE mount), and the mount table's
// source of a FUSE mount is whatever text its daemon chose, so renaming "the device the
// table names" could rename the machine's root file system. A label change is allowed only
// where the folder is the very root of a local block-device file system.
//
// This is the probe the details window asks before it lets the label field be edited; it
// touches the device (stat, and libblkid for a FUSE mount), so it is a call of its own.

#include <string>
#include <vector>

#include "platform/linux/MountTable.h"
#include "platform/linux/VolumeLabel.h"

namespace platform::native {

// Fills `target` and returns true only when all of these hold for the last mount on
// `directory` in `table` (the one a path lookup reaches):
//   - `directory` is that mount's mount point, and the mount shows its file system's own
//     root ("/"), not a folder of it (a bind mount of a folder, a btrfs subvolume);
//   - its source is a block device whose device number is the mount's major:minor, and
//     `directory` itself lies on that device now;
//   - the file system has a labelling tool; for "fuseblk" the type libblkid (or udev)
//     reads from the device, which `target.fileSystem` then holds.
// False (and `target` left as it was) otherwise: a plain folder, a network or pseudo file
// system, a FUSE mount with a made-up source, a table without device numbers (fstab).
bool findLabelTarget(const std::vector<MountEntry>& table, const std::string& directory,
                     LabelTarget& target);

}  // namespace platform::native
