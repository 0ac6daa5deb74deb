#pragma once
// Opens the directories of a walk relative to their already open ancestors, the way a
// depth-first walk meets them, with a bounded number of open descriptors. Every directory
// below an open one is opened with openat(O_NOFOLLOW | O_DIRECTORY), and a folder reached
// again by its path passes no symbolic link on any of its names (openat2 with
// RESOLVE_NO_SYMLINKS), so a walk never passes through a symbolic link; a path many thousands
// of levels deep (longer than PATH_MAX) still opens. ForEachEntry reads an open directory
// with one buffer and no per-directory allocation.

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "cleaner/CallWatch.h"

namespace cleaner {

// Device and inode of a directory, to notice that a path now names something else.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// What a walk keeps of a folder it opened: its identity, owner and mount. A bind mount of a
// folder of the same file system has the same device as the folder it is mounted on, so the
// mount is told by the mount id and the mount-root attribute, not by the device.
struct FolderStatus {
  FileIdentity identity;
  uid_t owner = 0;
  std::uint64_t mountId = 0;  // 0 when the system does not tell
  bool mountRoot = false;     // the folder is the root of a mount
};

// Reads the status of the open folder `fd` (one statx call, fstat where statx is missing).
bool ReadFolderStatus(int fd, FolderStatus& status);

// Whether `folder`, found below the walk's root `root`, lies in another mount than the root:
// it is the root of a mount, or its mount id differs from the root's.
bool InAnotherMount(const FolderStatus& root, const FolderStatus& folder);

// After `name` in the open folder `parentFd` failed to open with `error`: true when a folder
// still stands under that name, so it could not be read (rather than gone, or replaced by a
// link or a file). `status` then holds its owner and device where they can be read (its owner
// is -1 when even that is refused).
bool StillAFolder(int parentFd, const char* name, int error, FolderStatus& status);

class DirectoryChain {
 public:
  explicit DirectoryChain(std::size_t maxOpen = 48);
  ~DirectoryChain();
  DirectoryChain(const DirectoryChain&) = delete;
  DirectoryChain& operator=(const DirectoryChain&) = delete;

  // Opens the directory at the absolute native path `path` (no trailing '/' except "/"),
  // reusing the deepest open ancestor. With `expected`, a directory that is no longer that
  // one gives -1. The descriptor is positioned at the first entry and belongs to the chain;
  // it stays valid until the next call. -1 when the directory cannot be opened.
  int open(const std::string& path, const FileIdentity* expected = nullptr);

  // Takes over `fd`, a directory already open at the absolute native path `path` (reached
  // by the caller in its own safe way), as the chain's only directory, and returns it.
  int adopt(const std::string& path, int fd);

  // Opens `name` inside `parent` (reached as by open()), never following a symbolic link,
  // and fills `status`. -1 when it cannot be opened or is not a directory; then `unreadable`
  // (when given) tells whether a folder still stands there that could not be opened (see
  // StillAFolder, which fills `status`).
  int openChild(const std::string& parentPath, const FileIdentity& parent, const std::string& name,
                const std::string& childPath, FolderStatus& status, bool* unreadable = nullptr);

  // Descriptors held now; never more than maxOpen.
  std::size_t openCount() const { return stack_.size(); }

 private:
  struct Entry {
    std::string path;
    int fd;
    bool identityKnown = false;
    FileIdentity identity;
    bool handedOut = false;  // read from, so it must be rewound before the next reader
  };
  Entry& push(std::string path, int fd);
  Entry* reach(const std::string& path, const FileIdentity* expected);
  void popTo(const std::string& path);

  std::size_t maxOpen_;
  std::vector<Entry> stack_;  // each entry lies below the one before it
};

// The identity of an open directory.
FileIdentity IdentityOf(int fd);

// Whether the file system of the open `fd` fills a listing buffer as far as the entries go,
// so that a listing returning less than a full buffer has reached the end (ext2/3/4, tmpfs).
// Others, such as network and FUSE file systems, may return fewer entries at a time.
bool ListingFillsBuffer(int fd);

// Calls visit(name, d_type) - or visit(name, d_type, d_ino) where it takes that - for each
// entry of the directory open as `fd`, from its current position to the end, leaving out "."
// and "..". d_type may be DT_UNKNOWN. With
// `fillsBuffer` (ListingFillsBuffer for this directory's file system) a listing that left
// room for the longest entry is taken as the end, which spares the usual last, empty read.
// False when reading the directory failed (the entries before the failure were visited).
// Each read keeps the calling thread's deadline (CallWatch.h).
template <class Visit>
bool ForEachEntry(int fd, Visit&& visit, bool fillsBuffer = false) {
  alignas(8) char buffer[32768];
  // The longest entry: the record's header and a name of 255 bytes with its end, aligned.
  constexpr ssize_t kLongestEntry = 280;
  for (;;) {
    const ssize_t n =
        WatchedCall([&] { return getdents64(fd, buffer, sizeof buffer); }, ssize_t{-1});
    if (n <= 0) return n == 0;
    for (ssize_t offset = 0; offset < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += e->d_reclen;
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      if constexpr (std::is_invocable_v<Visit, const char*, unsigned char, std::uint64_t>)
        visit(name, e->d_type, static_cast<std::uint64_t>(e->d_ino));
      else
        visit(name, e->d_type);
    }
    if (fillsBuffer && n + kLongestEntry <= static_cast<ssize_t>(sizeof buffer)) return true;
  }
}

}  // namespace cleaner
