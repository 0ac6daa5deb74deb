#pragma once
// Drive letters for mounted file systems (see platform/linux/MountTable.h for the map of
// this folder).
//
// Automatic map: the root file system is C:; every further file system a user would see in
// a file manager takes the next letter, in byte order of its mount point, up to Z:. Left
// out are pseudo file systems (proc, sysfs, tmpfs, cgroup, overlay, squashfs images, ...),
// bind mounts of a part of a file system, a mount hidden by a later mount on the same mount
// point, a second mount of a source that already has a letter (the first mount in table
// order keeps it), and a FUSE mount of another user (see buildDriveMap).
//
// Hand map: the drive-map file that counts (LinuxDrives.h says which), when it holds at least
// one valid line, replaces the automatic map entirely, the way a compatibility layer's own drive
// list does. One drive per line:
//     E: /media/usb removable
//     D: /srv/data\040files fixed
// a letter C..Z with ":", the directory (absolute; a blank written as "\040", as in fstab),
// and an optional kind: fixed (default), removable, remote or cdrom. Empty lines and lines
// starting with "#" are ignored, and so are lines that do not fit; of two lines for one
// letter the first counts. A cdrom drive may be named by its device instead of a folder
// ("F: /dev/sr0 cdrom"): it then stands for whatever disc is in that drive, a mounted one
// or an audio CD, which is never mounted.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "platform/linux/MountTable.h"

namespace platform::native {

struct MappedDrive {
  std::string directory;        // native directory standing for the root "X:\"
  unsigned kind = DRIVE_FIXED;  // DRIVE_FIXED, DRIVE_REMOVABLE, DRIVE_REMOTE or DRIVE_CDROM
  std::string fsType;           // as the mount table says; for a hand-mapped folder that is
                                // no mount point, the type of the file system holding it
  std::string source;           // the mounted source; the holding file system's likewise
  bool mountPoint = false;      // the directory is a mount point of the table it came from
  bool handMapped = false;
};

using DriveMap = std::map<char, MappedDrive>;

// Tells whether the block device named by a mount source ("/dev/sdb1") is removable.
// Injected so the rules can be tested on fixture tables without touching /sys.
using RemovableTest = std::function<bool(const std::string& source)>;

// True for file systems a user would see as a drive (block devices, network file systems,
// optical and removable media); false for pseudo file systems and partial bind mounts.
bool isUserVisibleMount(const MountEntry& entry);

// The drive kind of a mounted file system.
unsigned kindOfMount(const MountEntry& entry, const RemovableTest& isRemovable);

// The automatic map of a mount table (rules at the top of this file) as user `user` sees it:
// a FUSE mount of another user than `user` and root is no drive (any user may mount one on a
// folder of their own, with any source name; it would move the letters of the real drives
// after it, or take a disk's letter by naming its device). `user` -1: every FUSE mount
// counts. A table without a root entry yields a map without C:.
DriveMap buildDriveMap(const std::vector<MountEntry>& table, const RemovableTest& isRemovable,
                       long long user = -1);

// Gives each optical device of `devices` ("/dev/sr0") that no drive of the map stands for
// a letter of its own, after the last letter in use, in the order given: an optical drive
// is a drive even when it is empty or holds an audio CD, which is never mounted. Such a
// drive has no directory; its source is the device.
void addOpticalDrives(DriveMap& map, const std::vector<std::string>& devices);

// Parses the text of a hand-written drive-map file. Entries come back with `handMapped`
// set and without file-system data.
DriveMap parseDriveMapText(const std::string& text);

// Fills file-system type, source and `mountPoint` of hand-mapped entries from the table:
// the mount whose mount point is the longest prefix of the entry's directory.
void describeHandMap(DriveMap& map, const std::vector<MountEntry>& table);

}  // namespace platform::native
