#include "platform/linux/DeviceReaders.h"

#include <sched.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace platform::native {

namespace fs = std::filesystem;

namespace {

// Loop devices and stacked devices lead to further devices; a loop of them ends here.
constexpr int kMaxDepth = 8;

constexpr std::array kMemoryTypes = {"tmpfs", "ramfs", "rootfs", "devtmpfs", "hugetlbfs"};
constexpr std::array kNetworkTypes = {"nfs",  "nfs4",   "cifs",  "smb3",    "smbfs",
                                      "afs",  "ncpfs",  "9p",    "ceph",    "glusterfs",
                                      "coda", "lustre", "davfs", "virtiofs"};
// Drivers of the disks hypervisors give their guests.
constexpr std::array kVirtualDrivers = {"virtio_blk", "xen-blkfront", "xen_blkfront", "storvsc"};
// What a hypervisor's disk says as its vendor or model (0x1af4: the virtio vendor number).
constexpr std::array kHypervisorNames = {"0x1af4", "qemu", "vmware", "vbox", "msft"};

template <std::size_t N>
bool oneOf(const std::string& text, const std::array<const char*, N>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// True when `mountPoint` is `path` or a folder above it.
bool holds(const std::string& mountPoint, const std::string& path) {
  if (mountPoint == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The mount holding `path`: the longest mount point above it, the last one of equal length.
const MountEntry* holdingMount(const std::string& path, const std::vector<MountEntry>& mounts) {
  const MountEntry* found = nullptr;
  std::size_t longest = 0;
  for (const MountEntry& entry : mounts) {
    std::string point = entry.target;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    if (holds(point, path) && (!found || point.size() >= longest)) {
      found = &entry;
      longest = point.size();
    }
  }
  return found;
}

// The first line of a sysfs file without surrounding blanks; empty when missing.
std::string firstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

bool namesHypervisor(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::any_of(kHypervisorNames.begin(), kHypervisorNames.end(),
                     [&](const char* name) { return text.find(name) != std::string::npos; });
}

// Whether the disk at `disk` (its folder under <sys>/devices) is a hypervisor's: by the
// driver of its device or of a device above it (Hyper-V's storvsc drives the SCSI host, not
// the disk), or by the vendor or model it reports.
bool isVirtualDisk(const fs::path& disk, const fs::path& devicesRoot) {
  std::error_code error;
  const fs::path device = disk / "device";
  if (namesHypervisor(firstLine(device / "vendor")) || namesHypervisor(firstLine(device / "model")))
    return true;
  fs::path node = fs::canonical(device, error);
  for (int level = 0; !error && level < 6 && node.string().rfind(devicesRoot.string(), 0) == 0;
       ++level, node = node.parent_path()) {
    const fs::path driver = fs::read_symlink(node / "driver", error);
    if (!error && oneOf(driver.filename().string(), kVirtualDrivers)) return true;
    error.clear();
  }
  return false;
}

// The readers a kind asks for on one core: orders the kinds of several devices.
int rank(StorageKind kind) { return ReadersFor(kind, 1); }

StorageKind classifyPath(const std::string& path, const std::vector<MountEntry>& mounts,
                         const fs::path& sys, int depth);

// The kind of the block device whose folder (resolved, under <sys>/devices) is `device`.
StorageKind classifyBlock(fs::path device, const std::vector<MountEntry>& mounts,
                          const fs::path& sys, int depth) {
  std::error_code error;
  if (depth > kMaxDepth) return StorageKind::Unknown;
  // A partition's folder lies in its disk's folder.
  if (fs::exists(device / "partition", error)) device = device.parent_path();
  // Device-mapper and RAID devices: the devices below them serve the requests.
  bool stacked = false;
  StorageKind best = StorageKind::Rotational;
  for (fs::directory_iterator it(device / "slaves", error), end; !error && it != end;
       it.increment(error)) {
    const fs::path below = fs::canonical(it->path(), error);
    if (error) break;
    const StorageKind kind = classifyBlock(below, mounts, sys, depth + 1);
    if (!stacked || rank(kind) > rank(best)) best = kind;
    stacked = true;
  }
  if (stacked) return best;
  error.clear();
  // A loop device: the file system of its backing file.
  if (fs::exists(device / "loop", error)) {
    const std::string backing = firstLine(device / "loop" / "backing_file");
    return backing.empty() ? StorageKind::Unknown : classifyPath(backing, mounts, sys, depth + 1);
  }
  if (isVirtualDisk(device, sys / "devices")) return StorageKind::Virtual;
  if (device.filename().string().rfind("nvme", 0) == 0) return StorageKind::SolidState;
  const std::string rotational = firstLine(device / "queue" / "rotational");
  if (rotational == "0") return StorageKind::SolidState;
  if (rotational == "1") return StorageKind::Rotational;
  return StorageKind::Unknown;
}

// The folder of the block device a mount's `source` names (also through /dev/disk/by-*
// links or a /dev/mapper name), else of its major:minor `device`; empty when sysfs has none.
fs::path blockDeviceFolder(const MountEntry& mount, const fs::path& sys) {
  std::error_code error;
  const fs::path classBlock = sys / "class" / "block";
  fs::path found;
  if (mount.source.rfind("/dev/", 0) == 0) {
    fs::path name = fs::canonical(mount.source, error).filename();
    if (error || name.empty()) name = fs::path(mount.source).filename();
    if (fs::exists(classBlock / name, error)) {
      found = classBlock / name;
    } else if (mount.source.rfind("/dev/mapper/", 0) == 0) {
      const std::string wanted = fs::path(mount.source).filename().string();
      for (fs::directory_iterator it(classBlock, error), end; !error && it != end;
           it.increment(error))
        if (firstLine(it->path() / "dm" / "name") == wanted) found = it->path();
    }
  }
  if (found.empty() && mount.device != 0) {
    const fs::path byNumber =
        sys / "dev" / "block" /
        (std::to_string(major(mount.device)) + ":" + std::to_string(minor(mount.device)));
    if (fs::exists(byNumber, error)) found = byNumber;
  }
  if (found.empty()) return {};
  const fs::path resolved = fs::canonical(found, error);
  return error ? fs::path() : resolved;
}

StorageKind classifyPath(const std::string& path, const std::vector<MountEntry>& mounts,
                         const fs::path& sys, int depth) {
  const MountEntry* mount = holdingMount(path, mounts);
  if (!mount) return StorageKind::Unknown;
  const std::string& type = mount->fsType;
  if (oneOf(type, kMemoryTypes)) return StorageKind::Memory;
  if (type == "fuse" || type == "fuseblk" || type.rfind("fuse.", 0) == 0) return StorageKind::Fuse;
  if (oneOf(type, kNetworkTypes)) return StorageKind::Network;
  const fs::path device = blockDeviceFolder(*mount, sys);
  return device.empty() ? StorageKind::Unknown : classifyBlock(device, mounts, sys, depth);
}

}  // namespace

StorageKind ClassifyStorage(const std::string& path, const std::vector<MountEntry>& mounts,
                            const std::string& sysRoot) {
  return classifyPath(path, mounts, fs::path(sysRoot), 0);
}

int ReadersFor(StorageKind kind, int cores) {
  cores = std::clamp(cores, 1, 64);
  switch (kind) {
    case StorageKind::Memory:
      return cores;
    case StorageKind::Network:
    case StorageKind::Fuse:
      return 8;
    case StorageKind::Rotational:
      return 2;
    case StorageKind::SolidState:
    case StorageKind::Virtual:
    case StorageKind::Unknown:
      break;
  }
  return std::max(16, cores);
}

int ProcessCores() {
  cpu_set_t cpus;
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return cores < 1 ? 1 : cores;
}

DeviceReaders::DeviceReaders(std::string mountTable, std::string sysRoot, int cores)
    : mountTable_(std::move(mountTable)),
      sysRoot_(std::move(sysRoot)),
      cores_(cores > 0 ? cores : ProcessCores()) {}

int DeviceReaders::readersFor(const std::string& path) const {
  std::vector<MountEntry> mounts;
  if (!readMountTable(mountTable_, mounts)) return ReadersFor(StorageKind::Unknown, cores_);
  // Taken by its name alone, never resolved: resolving would ask the file system of the
  // folder, which may be a hung network mount, before the search has begun. (A folder given
  // through a symbolic link into another mount is then judged by where the link lies; only
  // the number of readers can differ.)
  std::string folder = fs::path(path).lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return ReadersFor(ClassifyStorage(folder, mounts, sysRoot_), cores_);
}

}  // namespace platform::native
