#pragma once
// Renaming a volume (SetVolumeLabel) with the file system's own labelling tool:
//   ext2/3/4  e2label DEVICE LABEL           at most 16 bytes
//   vfat      fatlabel DEVICE LABEL          at most 11 bytes
//   exfat     exfatlabel DEVICE LABEL        at most 15 characters
//   ntfs/ntfs3  ntfslabel DEVICE LABEL       at most 128 characters
//   btrfs     btrfs filesystem label PATH LABEL (the mount point when mounted) 255 bytes
//   xfs       xfs_admin -L LABEL DEVICE      at most 12 bytes
// The tool is started directly with the label as one argument, never through a shell; but
// xfs_admin is itself a shell script that runs the label with eval, so an xfs label with a
// single quote or a blank is refused (labelFits).
// A FUSE mount of a block device ("fuseblk") names no type; VolumeLabelTarget.h reads the
// real one from the device first.

#include <chrono>
#include <string>
#include <vector>

#include "platform/Deadline.h"

namespace platform::native {

struct LabelTarget {
  std::string fileSystem;  // "ext4", "vfat", "ntfs3", ...: the kernel's name, the device's
                           // own type for a FUSE mount
  std::string device;      // the block device, or an image file
  std::string directory;   // the mount point; empty when not mounted
};

// Whether the file system has a labelling tool.
bool hasLabelTool(const std::string& fileSystem);

// Whether the file system can hold `label`: within its length limit, valid UTF-8, and free
// of control characters (a line break in a label would break every list that shows it);
// for xfs also free of "'" and blanks, which its tool's script cannot pass on safely.
// False for a file system without a labelling tool.
bool labelFits(const std::string& fileSystem, const std::string& label);

// The tool's argv (argv[0] the bare tool name) that writes `label`; empty when the file
// system has no tool.
std::vector<std::string> labelCommand(const LabelTarget& target, const std::string& label);

// Checks the label, runs the tool (looked up on PATH, then in `toolFolders`) and waits for
// it, then reads the label back from the device. True only when the device then carries
// exactly the new label; false when the label does not fit, the tool is missing, fails
// (no rights, a volume it will not change while mounted, a read-only device) or the label
// read back differs.
bool relabelVolume(const LabelTarget& target, const std::string& label,
                   const std::vector<std::string>& toolFolders = {"/usr/sbin", "/sbin"});

// How long a labelling tool may run before it counts as hung.
constexpr std::chrono::seconds kLabelToolDeadline{20};

// relabelVolume done by a child process under `wait` (platform/Deadline.h), so the caller
// never waits in the tool or the device: `wait.whileWaiting` keeps a window answering, and
// a tool that has not ended within `wait.limit` is killed with the child (its process
// group) and the rename counts as failed. One rename of a device at a time: a second one
// fails at once while the first still runs.
bool relabelVolumeWithin(const LabelTarget& target, const std::string& label, ChildWait wait,
                         const std::vector<std::string>& toolFolders = {"/usr/sbin", "/sbin"});

}  // namespace platform::native
