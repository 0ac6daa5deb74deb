#include "cleaner/DirectoryChain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cleaner {
namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// One openat call walks at most this many bytes of relative path, well below PATH_MAX.
constexpr std::size_t kChunk = 2048;

// True when `ancestor` is `path` or a directory above it.
bool isAncestorOrSelf(const std::string& ancestor, const std::string& path) {
  if (ancestor == "/") return true;
  return path.compare(0, ancestor.size(), ancestor) == 0 &&
         (path.size() == ancestor.size() || path[ancestor.size()] == '/');
}

}  // namespace

FileIdentity IdentityOf(DIR* dir) {
  struct stat st;
  if (!dir || fstat(dirfd(dir), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

DirectoryChain::DirectoryChain(std::size_t maxOpen) : maxOpen_(maxOpen < 2 ? 2 : maxOpen) {}

DirectoryChain::~DirectoryChain() {
  for (auto& e : stack_) closedir(e.dir);
}

void DirectoryChain::popTo(const std::string& path) {
  while (!stack_.empty() && !isAncestorOrSelf(stack_.back().path, path)) {
    closedir(stack_.back().dir);
    stack_.pop_back();
  }
}

DIR* DirectoryChain::push(std::string path, int fd) {
  DIR* dir = fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return nullptr;
  }
  stack_.push_back({std::move(path), dir, false, {}});
  // Keep the deepest ancestors: a depth-first walk comes back to them first.
  if (stack_.size() > maxOpen_) {
    closedir(stack_.front().dir);
    stack_.erase(stack_.begin());
  }
  return dir;
}

DIR* DirectoryChain::open(const std::string& path, const FileIdentity* expected) {
  DIR* dir = reach(path, expected);
  if (dir) rewinddir(dir);
  return dir;
}

DIR* DirectoryChain::reach(const std::string& path, const FileIdentity* expected) {
  if (path.empty() || path[0] != '/') return nullptr;
  popTo(path);
  DIR* result = nullptr;
  if (!stack_.empty() && stack_.back().path == path) {
    result = stack_.back().dir;
  } else {
    // Walk the rest of the path from the deepest open ancestor (or from "/") in pieces short
    // enough for one call; each piece's end is an ancestor worth keeping open.
    std::string base = stack_.empty() ? std::string("/") : stack_.back().path;
    int baseFd = stack_.empty() ? -1 : dirfd(stack_.back().dir);
    std::size_t pos = base == "/" ? 1 : base.size() + 1;
    while (pos < path.size()) {
      std::size_t end = path.size();
      if (end - pos > kChunk) {
        end = path.rfind('/', pos + kChunk);
        if (end == std::string::npos || end <= pos) return nullptr;  // one name over the limit
      }
      std::string piece = path.substr(pos, end - pos);
      int fd = baseFd >= 0 ? openat(baseFd, piece.c_str(), kDirFlags)
                           : openat(AT_FDCWD, ("/" + piece).c_str(), kDirFlags);
      if (fd < 0) return nullptr;
      DIR* dir = push(path.substr(0, end), fd);
      if (!dir) return nullptr;
      baseFd = dirfd(dir);
      result = dir;
      pos = end + 1;
    }
    if (!result) {  // the path is "/" itself
      int fd = ::open("/", kDirFlags);
      if (fd < 0) return nullptr;
      result = push("/", fd);
      if (!result) return nullptr;
    }
  }
  if (expected) {
    Entry& top = stack_.back();  // the entry of `path`
    if (!top.identityKnown) {
      top.identity = IdentityOf(result);
      top.identityKnown = true;
    }
    if (top.identity.device != expected->device || top.identity.inode != expected->inode) {
      popTo(path.substr(0, path.rfind('/') == 0 ? 1 : path.rfind('/')));
      return nullptr;
    }
  }
  return result;
}

DIR* DirectoryChain::openChild(const std::string& parentPath, const FileIdentity& parent,
                               const std::string& name, const std::string& childPath) {
  DIR* parentDir = reach(parentPath, &parent);
  if (!parentDir) return nullptr;
  int fd = openat(dirfd(parentDir), name.c_str(), kDirFlags);
  if (fd < 0) return nullptr;
  DIR* dir = push(childPath, fd);
  if (dir) rewinddir(dir);
  return dir;
}

}  // namespace cleaner

