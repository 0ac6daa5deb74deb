#pragma once
// Which files running processes hold open, so that emptying a folder leaves alone a file a
// program still uses.

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace platform {

// A file by its device and inode.
struct OpenFileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator<(const OpenFileId& o) const {
    return inode != o.inode ? inode < o.inode : device < o.device;
  }
  bool operator==(const OpenFileId& o) const { return inode == o.inode && device == o.device; }
};

class OpenFiles {
 public:
  virtual ~OpenFiles() = default;
  // The files that the running processes of user `owner` hold open, of every user's
  // processes when `everyone`; sorted, each once. A process whose open files cannot be read
  // (it ended meanwhile, or belongs to someone the caller may not inspect) adds nothing.
  // Never blocks on a file system: nothing is asked of the open files themselves.
  virtual std::vector<OpenFileId> heldOpen(uid_t owner, bool everyone) = 0;
};

}  // namespace platform
