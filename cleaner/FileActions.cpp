#include "cleaner/FileActions.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string_view>

#include "cleaner/TrashMove.h"
#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedThread.h"

namespace cleaner {

namespace {

using Fd = UniqueFd;

FileActionResult failure(FileActionError error, int systemError = 0) {
  FileActionResult result;
  result.error = error;
  result.systemError = systemError;
  return result;
}

FileActionResult fromErrno(int error) {
  switch (error) {
    case ENOENT:
      return failure(FileActionError::NotFound, error);
    case EEXIST:
    case ENOTEMPTY:
      return failure(FileActionError::AlreadyExists, error);
    case EISDIR:
      return failure(FileActionError::IsDirectory, error);
    default:
      return failure(FileActionError::System, error);
  }
}

bool isSingleComponent(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// The last component must be a regular file or a link; a read-only regular file is refused
// the way Windows refuses it.
FileActionResult checkActionable(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return failure(FileActionError::IsDirectory);
  if (S_ISLNK(st.st_mode)) return {};
  if (!S_ISREG(st.st_mode)) return failure(FileActionError::NotAFile);
  if ((st.st_mode & S_IWUSR) == 0) return failure(FileActionError::ReadOnly, EACCES);
  return {};
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool sameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the regular file seen as `before` when its copy began was written to since (its
// size, data or status changed), as seen in `now`.
bool writtenSince(const struct stat& before, const struct stat& now) {
  return before.st_size != now.st_size || !sameTime(before.st_mtim, now.st_mtim) ||
         !sameTime(before.st_ctim, now.st_ctim);
}

bool nameTaken(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Puts `from` in place as `to` inside one directory without ever replacing an existing `to`.
FileActionResult placeWithoutReplacing(int dirFd, const std::string& from, const std::string& to) {
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS) return fromErrno(errno);
  // The file system knows no "no replace" rename; a hard link fails on an existing name too.
  if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) == 0) {
    ::unlinkat(dirFd, from.c_str(), 0);
    return {};
  }
  if (errno == EEXIST) return failure(FileActionError::AlreadyExists, errno);
  if (nameTaken(dirFd, to)) return failure(FileActionError::AlreadyExists, EEXIST);
  if (::renameat(dirFd, from.c_str(), dirFd, to.c_str()) == 0) return {};
  return fromErrno(errno);
}

// Creates an unused temporary name in the target directory for a copy in progress.
std::string temporaryName(const std::string& finalName) {
  static std::mt19937_64 random{std::random_device{}()};
  return "." + finalName.substr(0, 100) + ".tw95-move-" + std::to_string(random() % 1000000000);
}

// The process's umask, read without changing it (umask() would, for every thread).
mode_t CurrentUmask() {
  Fd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  char text[4096];
  const ssize_t got = status ? ::read(status.get(), text, sizeof text - 1) : -1;
  if (got > 0) {
    text[got] = '\0';
    if (const char* line = std::strstr(text, "\nUmask:"))
      return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
  }
  return 022;
}

// Copies the regular file `from` into the empty file `to` piece by piece, the data only: the
// holes of a sparse file stay holes in the copy (a file may claim exabytes of them), so the
// copy neither fills the target nor reads zeros for ages. The copy may still take far longer
// than the deadline of one call on the drive (a large file to a slow stick): after each piece
// it shows that it goes on (JobGoesOn), and it writes its data out every few MiB, so the final
// fsync is short too. A copy whose piece missed the deadline has been counted as not
// answering: it stops (ETIMEDOUT).
class PieceCopy {
 public:
  PieceCopy(int from, int to, const RowActionOptions& options)
      : from_(from), to_(to), options_(options) {}

  bool run() {
    off_t at = 0;
    // Only a file with fewer blocks than its length has holes to skip; every other file is
    // read through, byte for byte. The data of a sparse one are written out first, so that the
    // file system's map of data and holes is exact (some have been wrong about data not yet
    // on the disk).
    struct stat before {};
    if (::fstat(from_, &before) != 0) return false;
    if (before.st_blocks >= before.st_size / 512 || ::fdatasync(from_) != 0)
      return stretch(at, kToTheEnd);
    for (;;) {
      const off_t data = ::lseek(from_, at, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;        // no data from `at` on, as far as the size goes
      if (data < 0) return stretch(at, kToTheEnd);  // the file system tells no holes
      const off_t hole = ::lseek(from_, data, SEEK_HOLE);
      // Each stretch lies past the one before, or the copy could go round for ever.
      if (hole < 0 || data < at || hole <= data) return false;
      at = data;
      if (!stretch(at, hole)) return false;
      if (ended_) return true;
    }
    // A hole up to the end: the copy gets the file's length. Anything the file holds past its
    // length as told (a file system that tells none) is read on to its end.
    struct stat st {};
    if (::fstat(from_, &st) != 0) return false;
    if (st.st_size > at && ::ftruncate(to_, st.st_size) != 0) return false;
    at = std::max(at, st.st_size);
    return stretch(at, kToTheEnd);
  }

 private:
  static constexpr off_t kToTheEnd = std::numeric_limits<off_t>::max();

  // Copies [at, end) to the same place in the copy, up to the end of the file; `at` moves on.
  bool stretch(off_t& at, off_t end) {
    while (at < end) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<off_t>(end - at, static_cast<off_t>(sizeof buffer_)));
      const ssize_t got = ::pread(from_, buffer_, want, at);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) {
        ended_ = true;
        return true;
      }
      for (ssize_t done = 0; done < got;) {
        const ssize_t put =
            ::pwrite(to_, buffer_ + done, static_cast<std::size_t>(got - done), at + done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += put;
      }
      at += got;
      if (!goOn(static_cast<std::size_t>(got))) return false;
    }
    return true;
  }

  bool goOn(std::size_t written) {
    constexpr std::size_t kSyncEvery = 16u << 20;
    unsynced_ += written;
    if (unsynced_ >= kSyncEvery) {
      if (::fdatasync(to_) != 0) return false;
      unsynced_ = 0;
    }
    if (options_.whileCopying && *options_.whileCopying) (*options_.whileCopying)();
    if (options_.stopRequested && options_.stopRequested()) {
      errno = ECANCELED;
      return false;
    }
    if (JobGoesOn()) return true;
    errno = ETIMEDOUT;
    return false;
  }

  int from_;
  int to_;
  const RowActionOptions& options_;
  std::size_t unsynced_ = 0;
  bool ended_ = false;
  char buffer_[1 << 16];
};

// Whether someone other than the user and root may change the entries of the folder `dirFd`
// (PrivateFolder.h); true when that cannot be told.
bool othersMayChange(int dirFd) {
  struct stat folder {};
  return ::fstat(dirFd, &folder) != 0 || OthersMayChangeEntries(folder, ::geteuid());
}

// Removes the copy `made` under `name` of `dirFd`. In a target folder that others may change,
// the name may stand for someone else's file by now: it is removed only while it is the copy.
void removeCopy(int dirFd, const std::string& name, const struct stat& made) {
  struct stat now {};
  if (!othersMayChange(dirFd) ||
      (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, made)))
    ::unlinkat(dirFd, name.c_str(), 0);
}

// Writes a copy of the source (a regular file or a link, described by `st`) into the target
// directory under a fresh temporary name. Returns the name, or an empty text on failure,
// in which case nothing is left behind. `made` receives the copy's own status, by which it is
// told from whatever else may come to stand under its name. For a regular file, `copied`
// receives the source's status as it was before its first byte was read.
std::string writeTemporaryCopy(int parentFd, const std::string& leaf, const struct stat& st,
                               int targetFd, const std::string& finalName, struct stat& copied,
                               struct stat& made, const RowActionOptions& options, int& error) {
  if (S_ISLNK(st.st_mode)) {
    // The size a file system reports for a link is not trusted beyond the longest target a
    // link can be made with: a longer one fails below as too long, never as a huge buffer.
    const std::size_t reported =
        static_cast<std::size_t>(std::clamp<off_t>(st.st_size, 0, PATH_MAX));
    std::string content(reported + 256, '\0');
    ssize_t length = ::readlinkat(parentFd, leaf.c_str(), content.data(), content.size());
    if (length < 0 || static_cast<std::size_t>(length) >= content.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return {};
    }
    content.resize(static_cast<std::size_t>(length));
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = temporaryName(finalName);
      if (::symlinkat(content.c_str(), targetFd, name.c_str()) == 0) {
        if (options.whileCopying && *options.whileCopying) (*options.whileCopying)();  // one piece
        // The new link is checked and changed through a handle of its own, never by its name
        // again: someone else's entry under that name (a hard link to another file) is left
        // alone and the move fails. Only root, who gives the link its owner next, needs it to
        // be root's own (file systems that map owners show others as the creator).
        Fd link(::openat(targetFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        std::string again(content.size() + 1, '\0');
        if (!link || ::fstat(link.get(), &made) != 0 || !S_ISLNK(made.st_mode) ||
            (::geteuid() == 0 && made.st_uid != 0) ||
            ::readlinkat(link.get(), "", again.data(), again.size()) != length ||
            std::string_view(again.data(), content.size()) != content) {
          error = EAGAIN;
          return {};
        }
        // Root's copy of another user's link stays that user's.
        if (::geteuid() == 0 &&
            ::fchownat(link.get(), "", st.st_uid, st.st_gid, AT_EMPTY_PATH) != 0) {
          error = errno;
          removeCopy(targetFd, name, made);
          return {};
        }
        return name;
      }
      if (errno != EEXIST) break;
    }
    error = errno;
    return {};
  }

  // Opened without blocking (a FIFO swapped in would hold open() forever) and checked on the
  // descriptor before a byte is read; only then is it read as the regular file it is.
  Fd source(::openat(parentFd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (!source || ::fstat(source.get(), &opened) != 0 || !sameFile(opened, st) ||
      !S_ISREG(opened.st_mode)) {
    error = source || errno == ELOOP || errno == ENXIO ? EAGAIN : errno;
    return {};
  }
  copied = opened;
  const int flags = ::fcntl(source.get(), F_GETFL);
  if (flags < 0 || ::fcntl(source.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = errno;
    return {};
  }
  std::string name;
  Fd copy;
  for (int attempt = 0; attempt < 100 && !copy; ++attempt) {
    name = temporaryName(finalName);
    copy = Fd(::openat(targetFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy && errno != EEXIST) break;
  }
  if (!copy || ::fstat(copy.get(), &made) != 0) {
    error = errno;
    if (copy) ::unlinkat(targetFd, name.c_str(), 0);
    return {};
  }
  const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
  // Owner first, then the mode: the copy is never someone else's with setuid bits, not even
  // for a moment.
  const bool root = ::geteuid() == 0;
  const mode_t mode = root ? (opened.st_mode & 0777) : (opened.st_mode & 0777 & ~CurrentUmask());
  errno = 0;
  if (!PieceCopy(source.get(), copy.get(), options).run() || ::fsync(copy.get()) != 0 ||
      (root && ::fchown(copy.get(), opened.st_uid, opened.st_gid) != 0) ||
      ::fchmod(copy.get(), mode) != 0 || ::futimens(copy.get(), times) != 0) {
    error = errno ? errno : EIO;
    copy.reset();
    removeCopy(targetFd, name, made);
    return {};
  }
  return name;
}

// A move to another file system: copy under a temporary name, put the copy in place without
// replacing anything, then remove the source. Whatever fails, at most one copy remains, and a
// source replaced or written to meanwhile stays where it is (the copy would lack the writing),
// as does a source whose copy was taken from under its name in a target others may write.
FileActionResult moveAcrossFileSystems(int parentFd, const std::string& leaf, const struct stat& st,
                                       int targetFd, const std::string& newName,
                                       const RowActionOptions& options) {
  if (nameTaken(targetFd, newName)) return failure(FileActionError::AlreadyExists, EEXIST);
  int error = 0;
  struct stat copied {};
  struct stat made {};
  const std::string temporary =
      writeTemporaryCopy(parentFd, leaf, st, targetFd, newName, copied, made, options, error);
  if (temporary.empty())
    return error == EAGAIN ? failure(FileActionError::Changed)
                           : failure(FileActionError::System, error);
  if (options.afterCopy && *options.afterCopy) (*options.afterCopy)();

  FileActionResult placed = placeWithoutReplacing(targetFd, temporary, newName);
  if (!placed.ok()) {
    removeCopy(targetFd, temporary, made);
    return placed;
  }
  // In a target that others may change, what went in place must be the copy; anything else
  // was put under its temporary name by someone else and is left to them.
  struct stat inPlace {};
  if (othersMayChange(targetFd) &&
      (::fstatat(targetFd, newName.c_str(), &inPlace, AT_SYMLINK_NOFOLLOW) != 0 ||
       !sameFile(inPlace, made)))
    return failure(FileActionError::Changed);
  // Remove the source only while it is still the file that was copied.
  struct stat now {};
  if (::fstatat(parentFd, leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, st) ||
      (S_ISREG(st.st_mode) && writtenSince(copied, now))) {
    removeCopy(targetFd, newName, made);
    return failure(FileActionError::Changed);
  }
  if (::unlinkat(parentFd, leaf.c_str(), 0) != 0) {
    const int cause = errno;
    removeCopy(targetFd, newName, made);
    return failure(FileActionError::System, cause);
  }
  return {};
}

// Moves `leaf` of `parentFd` (described by `st`) into `targetFd` as `newName`, never
// replacing a file there. `renamed` tells whether it was renamed (else copied, or failed).
FileActionResult moveFrom(int parentFd, const std::string& leaf, const struct stat& st,
                          int targetFd, const std::string& newName, const RowActionOptions& options,
                          bool& renamed) {
  renamed = true;
  if (::renameat2(parentFd, leaf.c_str(), targetFd, newName.c_str(), RENAME_NOREPLACE) == 0)
    return {};
  renamed = false;
  const int error = errno;
  if (error == EXDEV) return moveAcrossFileSystems(parentFd, leaf, st, targetFd, newName, options);
  if (error != EINVAL && error != ENOSYS) return fromErrno(error);
  // A file system without "no replace" renames: check first, then rename.
  if (nameTaken(targetFd, newName)) return failure(FileActionError::AlreadyExists, EEXIST);
  if (::renameat(parentFd, leaf.c_str(), targetFd, newName.c_str()) == 0) {
    renamed = true;
    return {};
  }
  if (errno == EXDEV) return moveAcrossFileSystems(parentFd, leaf, st, targetFd, newName, options);
  return fromErrno(errno);
}

// Gives the regular file `leaf` of `parentFd` its owner write bit back, when it is the file
// `expected` (any file when null). `previousMode` receives its mode before the change.
bool clearReadOnlyIn(int parentFd, const std::string& leaf, const struct stat* expected,
                     mode_t* previousMode) {
  // An O_PATH handle pins the file itself (a link stays a link), whatever happens to its name.
  Fd file(::openat(parentFd, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (expected && !sameFile(st, *expected)) return false;
  if (previousMode) *previousMode = st.st_mode & 07777;
  if ((st.st_mode & S_IWUSR) != 0) return true;
  const mode_t mode = (st.st_mode & 07777) | S_IWUSR;
  // Change the mode through the handle: /proc resolves it to the very file checked above.
  const std::string handlePath = "/proc/self/fd/" + std::to_string(file.get());
  if (::chmod(handlePath.c_str(), mode) == 0) return true;
  // Without /proc: open the file for reading (never through a link) and check it again.
  Fd readable(::openat(parentFd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat again {};
  return readable && ::fstat(readable.get(), &again) == 0 && sameFile(again, st) &&
         ::fchmod(readable.get(), mode) == 0;
}

// Reaches the folder of `row` and checks that its file is still the one the search found.
// On success `parentFd` is the folder (owned by `reach`), `leaf` the file's name there and
// `st` its status.
FileActionResult reachRowFile(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                              int& parentFd, std::string& leaf, struct stat& st) {
  if (!HasIdentity(table, row)) return failure(FileActionError::NoIdentity);
  const TreeReach::Result folder = reach.open(TreeOf(table, row), row.dir);
  switch (folder.outcome) {
    case TreeReach::Outcome::Reached:
      break;
    case TreeReach::Outcome::Gone:
      return failure(FileActionError::NotFound, ENOENT);
    case TreeReach::Outcome::Changed:
      return failure(FileActionError::Changed);
    case TreeReach::Outcome::Failed:
      return failure(FileActionError::System, folder.systemError);
  }
  parentFd = folder.fd;
  leaf = LeafOf(table, row);
  if (!isSingleComponent(leaf)) return failure(FileActionError::BadPath);
  if (::fstatat(parentFd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? failure(FileActionError::NotFound, errno)
                           : failure(FileActionError::System, errno);
  if (static_cast<std::uint64_t>(st.st_dev) != row.identity.device ||
      static_cast<std::uint64_t>(st.st_ino) != row.identity.inode ||
      static_cast<std::uint32_t>(st.st_mode & S_IFMT) != row.type)
    return failure(FileActionError::Changed);
  return {};
}

// The row's file, reached and fit for a delete or move (see checkActionable); a read-only
// file passes when `readOnlyCleared` says the run would have cleared it.
FileActionResult reachActionableRow(TreeReach& reach, const FoundFileTable& table,
                                    const FoundFile& row, const RowActionOptions& options,
                                    int& parentFd, std::string& leaf, struct stat& st) {
  FileActionResult result = reachRowFile(reach, table, row, parentFd, leaf, st);
  if (!result.ok()) return result;
  struct stat judged = st;
  if (options.dryRun && options.readOnlyCleared && S_ISREG(judged.st_mode))
    judged.st_mode |= S_IWUSR;
  return checkActionable(judged);
}

// Does `act` to the row's file `leaf` of `parentFd` (checked as `st`). In a folder that others
// may change, the name is first parked in the user's private folder and checked there, so
// `act` only ever meets the file the search found; a wrong file, or the file when `act`
// fails, goes back without replacing anything.
template <typename Act>
FileActionResult actSafely(const DirList& tree, const FoundFile& row,
                           const RowActionOptions& options, int parentFd, const std::string& leaf,
                           const struct stat& st, Act act) {
  struct stat folder {};
  if (::fstat(parentFd, &folder) != 0) return failure(FileActionError::System, errno);
  if (!OthersMayChangeEntries(folder, ::geteuid())) return act(parentFd, leaf);

  PrivateFolders ownFolders;
  PrivateFolders& folders = options.privateFolders ? *options.privateFolders : ownFolders;
  int error = 0;
  const int privateFd = folders.forFolder(parentFd, error);
  if (privateFd < 0)
    return error == EROFS ? failure(FileActionError::System, error)
                          : failure(FileActionError::NoSafePlace, error);
  const ParkedPlace place{tree.realPath(row.dir), tree.identity(row.dir), leaf};
  std::string parked;
  UniqueFd recordLock;
  if (const int parkError = ParkEntry(privateFd, parentFd, place, parked, recordLock))
    return fromErrno(parkError);
  if (options.whileParked && *options.whileParked) (*options.whileParked)();

  struct stat there {};
  const bool same = ::fstatat(privateFd, parked.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
                    sameFile(there, st) && (there.st_mode & S_IFMT) == (st.st_mode & S_IFMT);
  FileActionResult result = same ? act(privateFd, parked) : failure(FileActionError::Changed);
  struct stat left {};
  if (::fstatat(privateFd, parked.c_str(), &left, AT_SYMLINK_NOFOLLOW) != 0) {
    ForgetParked(privateFd, parked);
    return result;
  }
  // Still parked: a wrong file, or the action failed. Back it goes, never replacing a name.
  const std::string back = PutBackParked(privateFd, parked, parentFd, leaf);
  if (back != leaf) {
    if (result.ok()) result = failure(FileActionError::Changed);
    result.putBackAs = back.empty() ? FolderPathOf(privateFd) + "/" + parked : back;
  }
  return result;
}

}  // namespace

RowPresence RowFilePresence(TreeReach& reach, const FoundFileTable& table, const FoundFile& row) {
  int parentFd = -1;
  std::string leaf;
  struct stat st {};
  const FileActionResult result = reachRowFile(reach, table, row, parentFd, leaf, st);
  if (result.ok()) return RowPresence::Present;
  return result.error == FileActionError::NotFound ? RowPresence::Gone : RowPresence::Unsure;
}

std::optional<mode_t> ClearRowReadOnly(TreeReach& reach, const FoundFileTable& table,
                                       const FoundFile& row) {
  int parentFd = -1;
  std::string leaf;
  struct stat st {};
  if (!reachRowFile(reach, table, row, parentFd, leaf, st).ok() || !S_ISREG(st.st_mode) ||
      (st.st_mode & S_IWUSR) != 0)
    return std::nullopt;
  mode_t before = 0;
  if (!clearReadOnlyIn(parentFd, leaf, &st, &before)) return std::nullopt;
  return before;
}

void RestoreRowMode(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                    mode_t mode, const std::string& putBackAs) {
  if (!HasIdentity(table, row)) return;
  const TreeReach::Result folder = reach.open(TreeOf(table, row), row.dir);
  if (folder.outcome != TreeReach::Outcome::Reached) return;
  // A file put back beside its own name (another file had taken it) is looked for there.
  const std::string leaf =
      isSingleComponent(putBackAs) ? putBackAs : std::string(LeafOf(table, row));
  Fd file(::openat(folder.fd, leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat now {};
  if (!file || ::fstat(file.get(), &now) != 0 || !S_ISREG(now.st_mode) ||
      static_cast<std::uint64_t>(now.st_dev) != row.identity.device ||
      static_cast<std::uint64_t>(now.st_ino) != row.identity.inode)
    return;
  const std::string handlePath = "/proc/self/fd/" + std::to_string(file.get());
  ::chmod(handlePath.c_str(), mode);
}

FileActionResult DeleteRow(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                           const RowActionOptions& options) {
  int parentFd = -1;
  std::string leaf;
  struct stat st {};
  FileActionResult result = reachActionableRow(reach, table, row, options, parentFd, leaf, st);
  if (!result.ok() || options.dryRun) return result;
  if (options.afterCheck && *options.afterCheck) (*options.afterCheck)();
  return actSafely(*TreeOf(table, row), row, options, parentFd, leaf, st,
                   [](int folderFd, const std::string& name) {
                     if (::unlinkat(folderFd, name.c_str(), 0) != 0) return fromErrno(errno);
                     return FileActionResult{};
                   });
}

FileActionResult MoveRowInto(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                             int targetFd, const std::string& newName,
                             const RowActionOptions& options) {
  if (!isSingleComponent(newName)) return failure(FileActionError::BadPath);
  int parentFd = -1;
  std::string leaf;
  struct stat st {};
  FileActionResult result = reachActionableRow(reach, table, row, options, parentFd, leaf, st);
  if (!result.ok()) return result;
  if (targetFd >= 0 && nameTaken(targetFd, newName))
    return failure(FileActionError::AlreadyExists, EEXIST);
  if (options.dryRun) return {};
  if (targetFd < 0) return failure(FileActionError::BadPath);
  if (options.afterCheck && *options.afterCheck) (*options.afterCheck)();
  return actSafely(
      *TreeOf(table, row), row, options, parentFd, leaf, st,
      [&](int folderFd, const std::string& name) {
        bool renamed = false;
        FileActionResult moved = moveFrom(folderFd, name, st, targetFd, newName, options, renamed);
        if (!moved.ok()) return moved;
        if (options.afterMove && *options.afterMove) (*options.afterMove)();
        // A copy was checked as it was placed. A rename: where no private folder was needed,
        // the name was checked just before it; should another file have taken its place in
        // between, it goes back and the move counts as failed. But in a target that others may
        // change, another file there may be theirs, put in place of the moved one: that never
        // goes into the user's folder, and the move counts as failed.
        struct stat now {};
        if (renamed && ::fstatat(targetFd, newName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            !sameFile(now, st)) {
          struct stat target {};
          if (::fstat(targetFd, &target) == 0 && !OthersMayChangeEntries(target, ::geteuid()))
            ::renameat2(targetFd, newName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE);
          return failure(FileActionError::Changed);
        }
        return FileActionResult{};
      });
}

FileActionResult TrashRow(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                          TrashFolders& trashes, const RowActionOptions& options) {
  int parentFd = -1;
  std::string leaf;
  struct stat st {};
  FileActionResult result = reachRowFile(reach, table, row, parentFd, leaf, st);
  if (!result.ok()) return result;
  // A read-only file goes to the trash as it is, to come back as it was.
  struct stat judged = st;
  if (S_ISREG(judged.st_mode)) judged.st_mode |= S_IWUSR;
  result = checkActionable(judged);
  if (!result.ok()) return result;
  int error = 0;
  const TrashPlace* trash = trashes.forFolder(parentFd, error);
  if (!trash) return failure(FileActionError::NoTrash, error);
  if (options.dryRun) return {};
  if (options.afterCheck && *options.afterCheck) (*options.afterCheck)();
  const DirList& tree = *TreeOf(table, row);
  const std::string folderPath = tree.realPath(row.dir);
  const std::string original = folderPath + (folderPath == "/" ? "" : "/") + leaf;
  return actSafely(
      tree, row, options, parentFd, leaf, st, [&](int folderFd, const std::string& name) {
        return PutIntoTrash(*trash, folderFd, name, st, leaf, original, options.beforeTrashRename);
      });
}

}  // namespace cleaner
