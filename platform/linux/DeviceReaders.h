#pragma once
// The number of directory readers for a folder, from the storage that holds it.
//
// The mount table says which mount holds the folder (the longest mount point above it) and
// what it is: a memory, network or FUSE file system by its type, otherwise a block device by
// its source. The source is followed in sysfs to the disk that serves the requests: a
// partition to its disk, a device-mapper or RAID device to the devices below it
// (slaves/), a loop device to the file system of its backing file. The mount source is used
// rather than the folder's st_dev, which on btrfs is an anonymous number sysfs does not know.

#include <string>
#include <vector>

#include "platform/DirectoryReaders.h"
#include "platform/linux/MountTable.h"

namespace platform::native {

enum class StorageKind {
  Memory,      // tmpfs, ramfs, ...: one reader per core
  Network,     // NFS, SMB, 9p, ...: 8
  Fuse,        // fuse, fuseblk, fuse.*: 8
  Rotational,  // a spinning disk that is no virtual disk: 2 (more seeks would hurt)
  SolidState,  // queue/rotational = 0, or NVMe: 16
  Virtual,     // a hypervisor's disk, whatever it says of rotation: 16
  Unknown,     // nothing tells: 16
};

// What `path` (absolute, resolved) lies on, by the mount table `mounts` (in its order: a later
// mount on the same point covers an earlier one) and the sysfs tree at `sysRoot` ("/sys").
// Files missing from sysfs make the answer Unknown, never a failure.
StorageKind ClassifyStorage(const std::string& path, const std::vector<MountEntry>& mounts,
                            const std::string& sysRoot);

// The readers for storage of `kind` on a machine that gives this process `cores` cores: 16
// (at least `cores`) for solid-state, virtual and unknown disks, 2 for rotational ones, 8 for
// network and FUSE file systems, `cores` for memory ones; always 1 to 64.
int ReadersFor(StorageKind kind, int cores);

// The cores this process may run on (its affinity), at least 1.
int ProcessCores();

// DirectoryReaders over the mount table file `mountTable` and the sysfs tree at `sysRoot`,
// both read again at each question (a search asks once per root). The folder itself is never
// touched (its path is taken as it is written, made lexically normal), so a hung mount cannot
// hold the question up. `cores` 0 means ProcessCores().
class DeviceReaders final : public DirectoryReaders {
 public:
  explicit DeviceReaders(std::string mountTable = "/proc/self/mountinfo",
                         std::string sysRoot = "/sys", int cores = 0);
  int readersFor(const std::string& path) const override;

 private:
  std::string mountTable_;
  std::string sysRoot_;
  int cores_;
};

}  // namespace platform::native
