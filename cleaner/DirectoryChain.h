#pragma once
// Opens the directories of a walk relative to their already open ancestors, the way a
// depth-first walk meets them, with a bounded number of open descriptors. Every directory
// below an open one is opened with openat(O_NOFOLLOW | O_DIRECTORY), so a walk never passes
// through a symbolic link, and a path many thousands of levels deep (longer than PATH_MAX)
// still opens.

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

// Device and inode of a directory, to notice that a path now names something else.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

class DirectoryChain {
 public:
  explicit DirectoryChain(std::size_t maxOpen = 48);
  ~DirectoryChain();
  DirectoryChain(const DirectoryChain&) = delete;
  DirectoryChain& operator=(const DirectoryChain&) = delete;

  // Opens the directory at the absolute native path `path` (no trailing '/' except "/"),
  // reusing the deepest open ancestor. With `expected`, a directory that is no longer that
  // one gives null. The stream is rewound and belongs to the chain; it stays valid until the
  // next call. Null when the directory cannot be opened.
  DIR* open(const std::string& path, const FileIdentity* expected = nullptr);

  // Opens `name` inside `parent` (which is opened first as by open()), never following a
  // symbolic link. Null when it cannot be opened or is not a directory.
  DIR* openChild(const std::string& parentPath, const FileIdentity& parent,
                 const std::string& name, const std::string& childPath);

  // Descriptors held now; never more than maxOpen + 1.
  std::size_t openCount() const { return stack_.size(); }

 private:
  struct Entry {
    std::string path;
    DIR* dir;
    bool identityKnown = false;
    FileIdentity identity;
  };
  DIR* push(std::string path, int fd);
  DIR* reach(const std::string& path, const FileIdentity* expected);
  void popTo(const std::string& path);

  std::size_t maxOpen_;
  std::vector<Entry> stack_;  // each entry lies below the one before it
};

// The identity of an open directory stream.
FileIdentity IdentityOf(DIR* dir);

}  // namespace cleaner
