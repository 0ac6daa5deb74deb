#include "platform/linux/DriveMap.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/AsciiCase.h"

namespace platform::native {

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// File systems that never stand for a drive, whatever their source says.
const std::set<std::string>& pseudoFileSystems() {
  static const std::set<std::string> names = {"autofs",
                                              "binfmt_misc",
                                              "bpf",
                                              "cgroup",
                                              "cgroup2",
                                              "configfs",
                                              "debugfs",
                                              "devfs",
                                              "devpts",
                                              "devtmpfs",
                                              "efivarfs",
                                              "fusectl",
                                              "fuse.gvfsd-fuse",
                                              "fuse.lxcfs",
                                              "fuse.portal",
                                              "hugetlbfs",
                                              "mqueue",
                                              "nfsd",
                                              "none",
                                              "nsfs",
                                              "overlay",
                                              "proc",
                                              "pstore",
                                              "ramfs",
                                              "rootfs",
                                              "rpc_pipefs",
                                              "securityfs",
                                              "selinuxfs",
                                              "squashfs",
                                              "sysfs",
                                              "tmpfs",
                                              "tracefs",
                                              "aufs",
                                              "erofs",
                                              "swap"};
  return names;
}

const std::set<std::string>& networkFileSystems() {
  static const std::set<std::string> names = {
      "nfs",           "nfs4",      "cifs",       "smb3",      "smbfs",
      "ncpfs",         "sshfs",     "fuse.sshfs", "9p",        "davfs",
      "fuse.davfs2",   "afs",       "ceph",       "glusterfs", "fuse.glusterfs",
      "fuse.rclone",   "fuse.s3fs", "lustre",     "coda",      "fuse.smbnetfs",
      "fuse.curlftpfs"};
  return names;
}

// Block-device file systems whose source is not a "/dev/..." path.
const std::set<std::string>& poolFileSystems() {
  static const std::set<std::string> names = {"zfs", "fuseblk", "bcachefs"};
  return names;
}

bool isNetwork(const MountEntry& entry) { return networkFileSystems().count(entry.fsType) > 0; }

std::string sourceKey(const MountEntry& entry) {
  if (!entry.source.empty() && entry.source != "none") return "s:" + entry.source;
  return "d:" + std::to_string(static_cast<unsigned long long>(entry.device));
}

// "\040" style octal escapes, as fstab writes blanks, tabs and backslashes.
std::string unescapeOctal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

bool isUserVisibleMount(const MountEntry& entry) {
  if (pseudoFileSystems().count(entry.fsType)) return false;
  // A bind mount of a folder (or a file) shows part of a file system that has its own
  // letter already or is not meant to be seen; btrfs subvolumes also carry a root path.
  if (entry.fsRoot != "/" && entry.fsType != "btrfs") return false;
  return isNetwork(entry) || startsWith(entry.source, "/dev/") ||
         poolFileSystems().count(entry.fsType) > 0;
}

unsigned kindOfMount(const MountEntry& entry, const RemovableTest& isRemovable) {
  if (startsWith(entry.source, "/dev/sr") || startsWith(entry.source, "/dev/scd") ||
      entry.fsType == "iso9660" || entry.fsType == "udf")
    return DRIVE_CDROM;
  if (isNetwork(entry)) return DRIVE_REMOTE;
  if (startsWith(entry.target, "/media/") || startsWith(entry.target, "/run/media/"))
    return DRIVE_REMOVABLE;
  if (startsWith(entry.source, "/dev/") && isRemovable && isRemovable(entry.source))
    return DRIVE_REMOVABLE;
  return DRIVE_FIXED;
}

DriveMap buildDriveMap(const std::vector<MountEntry>& table, const RemovableTest& isRemovable,
                       long long user) {
  DriveMap map;
  std::set<std::string> claimed;

  // The root file system is C: whatever its type; the last mount on "/" is the one seen.
  const MountEntry* root = nullptr;
  for (const MountEntry& entry : table)
    if (entry.target == "/") root = &entry;
  if (root) {
    map['C'] =
        MappedDrive{"/", kindOfMount(*root, isRemovable), root->fsType, root->source, true, false};
    claimed.insert(sourceKey(*root));
  }

  // A later mount on the same point hides an earlier one: only the last mount of each
  // point can be a drive, since the directory shows (and statvfs measures) that one.
  std::map<std::string, const MountEntry*> topOfPoint;
  for (const MountEntry& entry : table) topOfPoint[entry.target] = &entry;

  // The first mount of each source (in table order) keeps it; the rest are left out.
  std::vector<const MountEntry*> visible;
  for (const MountEntry& entry : table) {
    if (entry.target == "/" || !isUserVisibleMount(entry)) continue;
    if (user >= 0 && entry.fuseUser >= 0 && entry.fuseUser != user && entry.fuseUser != 0) continue;
    if (topOfPoint[entry.target] != &entry) continue;
    if (!claimed.insert(sourceKey(entry)).second) continue;
    visible.push_back(&entry);
  }
  std::sort(visible.begin(), visible.end(),
            [](const MountEntry* a, const MountEntry* b) { return a->target < b->target; });

  char letter = root ? 'D' : 'C';
  for (const MountEntry* entry : visible) {
    if (letter > 'Z') break;
    map[letter++] = MappedDrive{
        entry->target, kindOfMount(*entry, isRemovable), entry->fsType, entry->source, true, false};
  }
  return map;
}

void addOpticalDrives(DriveMap& map, const std::vector<std::string>& devices) {
  char letter = map.empty() ? 'C' : static_cast<char>(map.rbegin()->first + 1);
  for (const std::string& device : devices) {
    if (letter > 'Z') break;
    const bool mapped = std::any_of(
        map.begin(), map.end(), [&](const auto& entry) { return entry.second.source == device; });
    if (mapped) continue;
    MappedDrive drive;
    drive.directory = "";
    drive.kind = DRIVE_CDROM;
    drive.source = device;
    map[letter++] = drive;
  }
}

DriveMap parseDriveMapText(const std::string& text) {
  static const std::map<std::string, unsigned> kinds = {{"fixed", DRIVE_FIXED},
                                                        {"removable", DRIVE_REMOVABLE},
                                                        {"remote", DRIVE_REMOTE},
                                                        {"cdrom", DRIVE_CDROM}};
  DriveMap map;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string drive, directory, kindWord, extra;
    if (!(words >> drive) || drive[0] == '#') continue;
    if (!(words >> directory)) continue;
    words >> kindWord;
    if (words >> extra) continue;  // more words than the format has: not a line of ours
    if (drive.size() != 2 || drive[1] != ':') continue;
    const char letter = static_cast<char>(drive[0] & ~0x20);  // A-Z upper-cased
    if (letter < 'C' || letter > 'Z') continue;
    directory = unescapeOctal(directory);
    if (directory.empty() || directory[0] != '/') continue;
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    unsigned kind = DRIVE_FIXED;
    if (!kindWord.empty()) {
      auto found = kinds.find(LowerAscii(kindWord));
      if (found == kinds.end()) continue;
      kind = found->second;
    }
    if (map.count(letter)) continue;
    MappedDrive entry;
    entry.directory = directory;
    entry.kind = kind;
    entry.handMapped = true;
    if (kind == DRIVE_CDROM && startsWith(directory, "/dev/")) {
      // An optical drive named by its device: a disc is reached wherever it is mounted, and
      // an audio CD, which is never mounted, through the device itself.
      entry.source = directory;
      entry.directory.clear();
    }
    map[letter] = entry;
  }
  return map;
}

void describeHandMap(DriveMap& map, const std::vector<MountEntry>& table) {
  for (auto& [letter, drive] : map) {
    if (!drive.handMapped) continue;
    if (drive.directory.empty()) {
      // An optical drive named by its device: the first mount of its disc, if any.
      for (const MountEntry& entry : table) {
        if (entry.source != drive.source) continue;
        drive.directory = entry.target;
        drive.fsType = entry.fsType;
        drive.mountPoint = true;
        break;
      }
      continue;
    }
    const MountEntry* holder = nullptr;
    for (const MountEntry& entry : table) {
      const std::string& target = entry.target;
      const bool holds =
          drive.directory == target || target == "/" || startsWith(drive.directory, target + "/");
      // Later mounts on the same point hide earlier ones, so ">=" keeps the last.
      if (holds && (!holder || target.size() >= holder->target.size())) holder = &entry;
    }
    drive.fsType = holder ? holder->fsType : std::string();
    drive.source = holder ? holder->source : std::string();
    drive.mountPoint = holder && holder->target == drive.directory;
  }
}

}  // namespace platform::native
