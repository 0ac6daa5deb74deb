/*
 * Keeps a stack of open directory descriptors along one path, each entry lying below the one
 * before, and opens new directories relative to the deepest open ancestor, so paths longer than
 * PATH_MAX still resolve. reach does the work: it closes entries that are not ancestors of the
 * wanted path, opens the remaining names in chunks, pushing each chunk's end, and then checks the
 * top's device and inode against the expected identity. open and openChild build on reach, and
 * push drops the shallowest descriptor once maxOpen are held. The free functions read folder
 * status, tell mounts apart and judge why a child failed to open.
 */
#include "cleaner/DirectoryChain.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace cleaner {
namespace {

// O_DIRECTORY makes the open fail on anything but a directory, and O_NOFOLLOW refuses a symbolic
// link as the last name.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// One openat call walks at most this many bytes of relative path, well below PATH_MAX.
constexpr std::size_t kChunk = 2048;

// True when `ancestor` is `path` or a directory above it.
bool isAncestorOrSelf(const std::string& ancestor, const std::string& path) {
  if (ancestor == "/") return true;
  // The match must end at a '/' or at the end of the path, so "/ab" is not taken as above "/abc".
  return path.compare(0, ancestor.size(), ancestor) == 0 &&
         (path.size() == ancestor.size() || path[ancestor.size()] == '/');
}

// Opens the folder `path` (several names, relative to `base`) without following a symbolic
// link on any of them, not only on the last as O_NOFOLLOW does. Where the system has no
// openat2, the identity the caller checks at the end still refuses any other folder.
int openPiece(int base, const std::string& path) {
  // Shared by all chains and threads: once the kernel answers ENOSYS, later calls go straight to
  // openat.
  static std::atomic<bool> noOpenat2{false};
  if (!noOpenat2.load(std::memory_order_relaxed)) {
    struct open_how how {};
    how.flags = kDirFlags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = WatchedCall(
        [&] { return ::syscall(SYS_openat2, base, path.c_str(), &how, sizeof how); }, -1L);
    // Any failure other than ENOSYS, such as ELOOP for a link on the way, is returned as is; only
    // a missing openat2 falls back.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    noOpenat2.store(true, std::memory_order_relaxed);
  }
  return WatchedCall([&] { return ::openat(base, path.c_str(), kDirFlags); }, -1);
}

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool ReadFolderStatus(int fd, FolderStatus& status) {
  struct statx stx {};
  if (WatchedCall(
          [&] {
            return ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT,
                           STATX_TYPE | STATX_UID | STATX_INO | STATX_MNT_ID, &stx);
          },
          -1) == 0) {
    // statx gives the device as major and minor numbers; makedev joins them into the same kind of
    // value fstat reports.
    status.identity = {static_cast<std::uint64_t>(makedev(stx.stx_dev_major, stx.stx_dev_minor)),
                       static_cast<std::uint64_t>(stx.stx_ino)};
    status.owner = stx.stx_uid;
    // The mount id and the mount-root flag are used only when the kernel says it filled them;
    // otherwise they stay 0 and false, which InAnotherMount reads as unknown.
    status.mountId = (stx.stx_mask & STATX_MNT_ID) ? stx.stx_mnt_id : 0;
    status.mountRoot = (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                       (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return true;
  }
  // Only a missing statx falls back to fstat, which leaves the mount unknown; any other failure is
  // returned as false.
  if (errno != ENOSYS) return false;
  struct stat st;
  if (WatchedCall([&] { return ::fstat(fd, &st); }, -1) != 0) return false;
  status = {identityOf(st), st.st_uid, 0, false};
  return true;
}

bool InAnotherMount(const FolderStatus& root, const FolderStatus& folder) {
  // When either mount id is unknown (0), only the mount-root flag can tell.
  return folder.mountRoot ||
         (root.mountId != 0 && folder.mountId != 0 && folder.mountId != root.mountId);
}

bool StillAFolder(int parentFd, const char* name, int error, FolderStatus& status) {
  // These errors mean the name is gone, is not a directory, or is a link, so no folder stands
  // there.
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) return false;
  struct stat st;
  // For any other error, such as EACCES, the name is looked at without following a link.
  if (WalkStat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    status = {};
    status.owner = static_cast<uid_t>(-1);
    // Even the lstat failed: the owner is marked unknown, and the name still counts as a folder
    // unless the lstat found it gone or its path no longer leads through folders.
    return errno != ENOENT && errno != ENOTDIR;
  }
  status = {identityOf(st), st.st_uid, 0, false};
  return S_ISDIR(st.st_mode);
}

FileIdentity IdentityOf(int fd) {
  struct stat st;
  if (fd < 0 || WatchedCall([&] { return fstat(fd, &st); }, -1) != 0) return {};
  return identityOf(st);
}

bool ListingFillsBuffer(int fd) {
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC;
}

// At least two descriptors are kept, so the parent reached by openChild stays open after its child
// is pushed.
DirectoryChain::DirectoryChain(std::size_t maxOpen) : maxOpen_(maxOpen < 2 ? 2 : maxOpen) {}

DirectoryChain::~DirectoryChain() {
  for (auto& e : stack_) ::close(e.fd);
}

void DirectoryChain::popTo(const std::string& path) {
  // Closes from the deepest end until the top is `path` or an ancestor of it; because each entry
  // lies below the one before it, every remaining entry is an ancestor.
  while (!stack_.empty() && !isAncestorOrSelf(stack_.back().path, path)) {
    ::close(stack_.back().fd);
    stack_.pop_back();
  }
}

DirectoryChain::Entry& DirectoryChain::push(std::string path, int fd) {
  // Keep the deepest ancestors: a depth-first walk comes back to them first.
  if (stack_.size() == maxOpen_) {
    ::close(stack_.front().fd);
    // Erasing the front shifts the vector, so references returned earlier by push or reach no
    // longer point at their entries.
    stack_.erase(stack_.begin());
  }
  stack_.push_back({std::move(path), fd, false, {}, false});
  return stack_.back();
}

DirectoryChain::Entry* DirectoryChain::reach(const std::string& path,
                                             const FileIdentity* expected) {
  if (path.empty() || path[0] != '/') return nullptr;
  popTo(path);
  if (stack_.empty() || stack_.back().path != path) {
    // Walk the rest of the path from the deepest open ancestor (or from "/") in pieces short
    // enough for one call; each piece's end is an ancestor worth keeping open.
    int baseFd = stack_.empty() ? -1 : stack_.back().fd;
    // Marks where the names still to open begin. Example: top "/home" and path "/home/a/b" give
    // pos 6 and the piece "a/b".
    std::size_t pos =
        stack_.empty() || stack_.back().path == "/" ? 1 : stack_.back().path.size() + 1;
    // After popTo("/"), the stack is empty or holds only "/", so this branch runs only when
    // nothing is open.
    if (path == "/") {
      int fd = WatchedCall([&] { return ::open("/", kDirFlags); }, -1);
      if (fd < 0) return nullptr;
      push("/", fd);
    }
    while (pos < path.size()) {
      std::size_t end = path.size();
      // A rest longer than kChunk is cut at the last '/' at or before pos+kChunk, so no piece
      // exceeds kChunk bytes; if there is no '/' past pos, one name alone is over the limit.
      if (end - pos > kChunk) {
        end = path.rfind('/', pos + kChunk);
        if (end == std::string::npos || end <= pos) return nullptr;  // one name over the limit
      }
      std::string piece = path.substr(pos, end - pos);
      // With no ancestor open, the first piece is opened from "/" by absolute path, and the
      // AT_FDCWD base is then ignored.
      int fd = openPiece(baseFd >= 0 ? baseFd : AT_FDCWD, baseFd >= 0 ? piece : "/" + piece);
      if (fd < 0) return nullptr;
      // Each chunk's end stays on the stack, so later opens start from it; a failure after earlier
      // chunks leaves those chunks' entries open.
      baseFd = push(path.substr(0, end), fd).fd;
      pos = end + 1;
    }
  }
  Entry& top = stack_.back();  // the entry of `path`
  if (expected) {
    // The identity is read once per entry and then cached; entries pushed by openChild already
    // hold theirs.
    if (!top.identityKnown) {
      top.identity = IdentityOf(top.fd);
      top.identityKnown = true;
    }
    if (top.identity.device != expected->device || top.identity.inode != expected->inode) {
      std::size_t slash = path.rfind('/');
      // The wrong directory is dropped back to its parent, so the next call opens it anew instead
      // of reusing that descriptor. Example: "/a/b" pops to "/a", and "/a" pops to "/".
      popTo(slash == 0 ? std::string("/") : path.substr(0, slash));
      return nullptr;
    }
  }
  return &top;
}

int DirectoryChain::open(const std::string& path, const FileIdentity* expected) {
  Entry* entry = reach(path, expected);
  if (!entry) return -1;
  // A descriptor handed out before has been read from, so it is rewound to the first entry for the
  // next reader.
  if (entry->handedOut) lseek(entry->fd, 0, SEEK_SET);
  entry->handedOut = true;
  return entry->fd;
}

int DirectoryChain::adopt(const std::string& path, int fd) {
  // Closing every held descriptor makes the adopted one the only entry, and later reaches start
  // from it.
  for (auto& e : stack_) ::close(e.fd);
  stack_.clear();
  Entry& entry = push(path, fd);
  // Marked as handed out so that reaching it again through open rewinds it.
  entry.handedOut = true;
  return fd;
}

int DirectoryChain::openChild(const std::string& parentPath, const FileIdentity& parent,
                              const std::string& name, const std::string& childPath,
                              FolderStatus& status, bool* unreadable) {
  if (unreadable) *unreadable = false;
  // If the parent is no longer the expected folder, no open is tried and `unreadable` stays false.
  Entry* parentEntry = reach(parentPath, &parent);
  if (!parentEntry) return -1;
  int fd = WatchedCall([&] { return openat(parentEntry->fd, name.c_str(), kDirFlags); }, -1);
  if (fd < 0) {
    // errno from the failed openat is passed along before StillAFolder makes calls of its own.
    if (unreadable) *unreadable = StillAFolder(parentEntry->fd, name.c_str(), errno, status);
    return -1;
  }
  // The descriptor is pushed before the status is read, so on a failed read it stays with the
  // chain, which closes it later.
  Entry& child = push(childPath, fd);
  if (!ReadFolderStatus(fd, status)) return -1;
  child.identity = status.identity;
  child.identityKnown = true;
  child.handedOut = true;
  return fd;
}

}  // namespace cleaner
