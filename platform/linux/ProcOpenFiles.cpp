/*
 * Lists the (device, inode) pairs of files that processes hold open, reading only /proc text
 * files. heldOpen walks the numbered /proc entries and keeps a process when its folder's owner
 * matches or when everyone is wanted. It reads each fdinfo file and takes the mount id and inode
 * through ParseFdInfo. MountDevices turns the mount id into a device, keeping one table per mount
 * namespace, so processes that share a namespace cost one mountinfo read. The result is sorted and
 * has no duplicates.
 */
#include "platform/linux/ProcOpenFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/linux/MountTable.h"

namespace platform::native {
namespace {

// A small /proc file, read whole (fdinfo and status files are a few hundred bytes).
bool readSmall(int dirFd, const char* name, std::string& text) {
  const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Reading stops once more than 64 KiB have been gathered, so a larger file is cut short.
    if (text.size() > (1u << 16)) break;
  }
  ::close(fd);
  return true;
}

struct CloseDir {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

bool allDigits(const char* name) {
  if (!*name) return false;
  for (; *name; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

// Mount id -> device of the mount namespace of the process whose /proc folder is open as
// `pidFd`, read once per namespace (the namespace link's text names it).
class MountDevices {
 public:
  explicit MountDevices(const std::string& proc) : proc_(proc) {}
  const std::map<int, dev_t>* of(const std::string& pid) {
    char ns[64] = {};
    const std::string link = proc_ + "/" + pid + "/ns/mnt";
    const ssize_t n = ::readlink(link.c_str(), ns, sizeof ns - 1);
    // When the namespace link cannot be read, the key is tied to the pid. That process then gets a
    // table of its own instead of one shared by unrelated processes.
    const std::string key = n > 0 ? std::string(ns, static_cast<std::size_t>(n)) : "pid:" + pid;
    auto at = tables_.find(key);
    if (at != tables_.end()) return &at->second;
    std::vector<MountEntry> entries;
    // A failed read caches nothing, so the next process in the same namespace tries again.
    if (!readMountTable(proc_ + "/" + pid + "/mountinfo", entries)) return nullptr;
    std::map<int, dev_t>& table = tables_[key];
    for (const MountEntry& e : entries)
      if (e.id > 0) table[e.id] = e.device;
    return &table;
  }

 private:
  std::string proc_;
  std::map<std::string, std::map<int, dev_t>> tables_;
};

}  // namespace

bool ParseFdInfo(const std::string& text, int& mountId, std::uint64_t& inode) {
  bool haveMount = false, haveInode = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // The match is at the start of the line. For "mnt_id:\t25", atoi skips the blank and gives 25;
    // strtoull does the same for "ino:".
    if (line.rfind("mnt_id:", 0) == 0) {
      mountId = std::atoi(line.c_str() + 7);
      haveMount = true;
    } else if (line.rfind("ino:", 0) == 0) {
      inode = std::strtoull(line.c_str() + 4, nullptr, 10);
      haveInode = true;
    }
    at = end + 1;
  }
  return haveMount && haveInode;
}

std::vector<OpenFileId> ProcOpenFiles::heldOpen(uid_t owner, bool everyone) {
  std::vector<OpenFileId> held;
  DirHandle procDir(::opendir(proc_.c_str()));
  if (!procDir) return held;
  MountDevices devices(proc_);
  const pid_t self = ::getpid();
  std::string text;
  while (const dirent* e = ::readdir(procDir.get())) {
    // This process's own open files are never reported.
    if (!allDigits(e->d_name) || std::atoi(e->d_name) == self) continue;
    const std::string pid = e->d_name;
    const int pidFd = ::openat(dirfd(procDir.get()), e->d_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (pidFd < 0) continue;
    struct stat st;
    // The /proc/PID folder's owner stands for the process's user. O_PATH keeps fstat and the
    // fdinfo open on the same folder.
    const bool wanted = ::fstat(pidFd, &st) == 0 && (everyone || st.st_uid == owner);
    const int infoFd = wanted ? ::openat(pidFd, "fdinfo", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ::close(pidFd);
    if (infoFd < 0) continue;
    DirHandle infoDir(::fdopendir(infoFd));
    if (!infoDir) {
      ::close(infoFd);
      continue;
    }
    const std::map<int, dev_t>* mounts = nullptr;
    bool mountsRead = false;
    while (const dirent* f = ::readdir(infoDir.get())) {
      if (!allDigits(f->d_name) || !readSmall(dirfd(infoDir.get()), f->d_name, text)) continue;
      int mountId = 0;
      std::uint64_t inode = 0;
      if (!ParseFdInfo(text, mountId, inode)) continue;
      // The mount table is read only once a process has a parsable fdinfo file. A null table ends
      // that process's scan.
      if (!mountsRead) mounts = devices.of(pid), mountsRead = true;
      if (!mounts) break;
      auto device = mounts->find(mountId);
      if (device != mounts->end())
        held.push_back({static_cast<std::uint64_t>(device->second), inode});
    }
  }
  // A file held through several descriptors or processes appears once after the sort and unique.
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  return held;
}

}  // namespace platform::native
