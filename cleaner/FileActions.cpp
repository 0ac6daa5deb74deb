#include "cleaner/FileActions.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string_view>
#include <vector>

namespace cleaner {

namespace {

// Owns one file descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

FileActionResult failure(FileActionError error, int systemError = 0) {
  return FileActionResult{error, systemError};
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

// Opens the directory that holds the last component of `path`, one component at a time from
// "/", refusing every symbolic link on the way. `leaf` receives the last component.
Fd openParentNoFollow(const std::string& path, std::string& leaf, FileActionResult& result) {
  result = {};
  if (path.empty() || path.front() != '/' || path.back() == '/') {
    result = failure(FileActionError::BadPath);
    return Fd();
  }
  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    if (!part.empty()) {
      if (part == "." || part == "..") {
        result = failure(FileActionError::BadPath);
        return Fd();
      }
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.empty()) {
    result = failure(FileActionError::BadPath);
    return Fd();
  }

  Fd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir) {
    result = failure(FileActionError::System, errno);
    return Fd();
  }
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const std::string name(parts[i]);
    struct stat st {};
    if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      result = errno == ENOENT || errno == ENOTDIR ? failure(FileActionError::NotFound, errno)
                                                   : failure(FileActionError::System, errno);
      return Fd();
    }
    if (S_ISLNK(st.st_mode)) {
      result = failure(FileActionError::LinkInPath);
      return Fd();
    }
    if (!S_ISDIR(st.st_mode)) {  // a directory above the file became a file: the file is gone
      result = failure(FileActionError::NotFound, ENOTDIR);
      return Fd();
    }
    Fd next(::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) {
      // Swapped between the check and the open: a link now stands there, or it vanished.
      result = errno == ENOENT ? failure(FileActionError::NotFound, errno)
               : errno == ENOTDIR || errno == ELOOP
                   ? failure(FileActionError::LinkInPath, errno)
                   : failure(FileActionError::System, errno);
      return Fd();
    }
    dir = std::move(next);
  }
  leaf = std::string(parts.back());
  return dir;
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

// The parent directory of a file the delete and move may act on (see checkActionable), with
// the file's name in it and its facts; an empty handle, with the reason in `result`, otherwise.
Fd openActionableParent(const std::string& path, std::string& leaf, struct stat& st,
                        FileActionResult& result) {
  Fd parent = openParentNoFollow(path, leaf, result);
  if (!parent) return parent;
  if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    result = fromErrno(errno);
    return Fd();
  }
  result = checkActionable(st);
  if (!result.ok()) return Fd();
  return parent;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

bool copyContents(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      done += put;
    }
  }
}

// Writes a copy of the source (a regular file or a link, described by `st`) into the target
// directory under a fresh temporary name. Returns the name, or an empty text on failure,
// in which case nothing is left behind.
std::string writeTemporaryCopy(int parentFd, const std::string& leaf, const struct stat& st,
                               int targetFd, const std::string& finalName, int& error) {
  if (S_ISLNK(st.st_mode)) {
    std::string content(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t length = ::readlinkat(parentFd, leaf.c_str(), content.data(), content.size());
    if (length < 0 || static_cast<std::size_t>(length) >= content.size()) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return {};
    }
    content.resize(static_cast<std::size_t>(length));
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = temporaryName(finalName);
      if (::symlinkat(content.c_str(), targetFd, name.c_str()) == 0) return name;
      if (errno != EEXIST) break;
    }
    error = errno;
    return {};
  }

  Fd source(::openat(parentFd, leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat opened {};
  if (!source || ::fstat(source.get(), &opened) != 0 || !sameFile(opened, st) ||
      !S_ISREG(opened.st_mode)) {
    error = source ? EAGAIN : errno;
    return {};
  }
  std::string name;
  Fd copy;
  for (int attempt = 0; attempt < 100 && !copy; ++attempt) {
    name = temporaryName(finalName);
    copy = Fd(::openat(targetFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!copy && errno != EEXIST) break;
  }
  if (!copy) {
    error = errno;
    return {};
  }
  const struct timespec times[2] = {opened.st_atim, opened.st_mtim};
  errno = 0;
  if (!copyContents(source.get(), copy.get()) || ::fsync(copy.get()) != 0 ||
      ::fchmod(copy.get(), opened.st_mode & 07777) != 0 || ::futimens(copy.get(), times) != 0) {
    error = errno ? errno : EIO;
    copy.reset();
    ::unlinkat(targetFd, name.c_str(), 0);
    return {};
  }
  return name;
}

// A move to another file system: copy under a temporary name, put the copy in place without
// replacing anything, then remove the source. Whatever fails, at most one copy remains.
FileActionResult moveAcrossFileSystems(int parentFd, const std::string& leaf, const struct stat& st,
                                       int targetFd, const std::string& newName) {
  if (nameTaken(targetFd, newName)) return failure(FileActionError::AlreadyExists, EEXIST);
  int error = 0;
  const std::string temporary = writeTemporaryCopy(parentFd, leaf, st, targetFd, newName, error);
  if (temporary.empty()) return failure(FileActionError::System, error);

  FileActionResult placed = placeWithoutReplacing(targetFd, temporary, newName);
  if (!placed.ok()) {
    ::unlinkat(targetFd, temporary.c_str(), 0);
    return placed;
  }
  // Remove the source only while it is still the file that was copied.
  struct stat now {};
  errno = 0;
  if (::fstatat(parentFd, leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, st) ||
      ::unlinkat(parentFd, leaf.c_str(), 0) != 0) {
    const int cause = errno ? errno : EAGAIN;
    ::unlinkat(targetFd, newName.c_str(), 0);
    return failure(FileActionError::System, cause);
  }
  return {};
}

}  // namespace

bool FileStillExists(const std::string& path) {
  std::string leaf;
  FileActionResult result;
  Fd parent = openParentNoFollow(path, leaf, result);
  if (!parent) return result.error != FileActionError::NotFound;
  struct stat st {};
  if (::fstatat(parent.get(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  return errno != ENOENT && errno != ENOTDIR;
}

bool ClearReadOnlyAttribute(const std::string& path) {
  std::string leaf;
  FileActionResult result;
  Fd parent = openParentNoFollow(path, leaf, result);
  if (!parent) return false;
  // An O_PATH handle pins the file itself (a link stays a link), whatever happens to its name.
  Fd file(::openat(parent.get(), leaf.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & S_IWUSR) != 0) return true;
  const mode_t mode = (st.st_mode & 07777) | S_IWUSR;
  // Change the mode through the handle: /proc resolves it to the very file checked above.
  const std::string handlePath = "/proc/self/fd/" + std::to_string(file.get());
  if (::chmod(handlePath.c_str(), mode) == 0) return true;
  // Without /proc: open the file for reading (never through a link) and check it again.
  Fd readable(::openat(parent.get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat again {};
  return readable && ::fstat(readable.get(), &again) == 0 && sameFile(again, st) &&
         ::fchmod(readable.get(), mode) == 0;
}

FileActionResult DeleteFileAt(const std::string& path) {
  std::string leaf;
  struct stat st {};
  FileActionResult result;
  Fd parent = openActionableParent(path, leaf, st, result);
  if (!parent) return result;
  // Without AT_REMOVEDIR the call refuses a directory that appeared under the name meanwhile.
  if (::unlinkat(parent.get(), leaf.c_str(), 0) != 0) return fromErrno(errno);
  return {};
}

FileActionResult MoveFileInto(const std::string& path, const std::string& targetDirectory,
                              const std::string& newName) {
  if (!isSingleComponent(newName) || targetDirectory.empty())
    return failure(FileActionError::BadPath);
  std::string leaf;
  struct stat st {};
  FileActionResult result;
  Fd parent = openActionableParent(path, leaf, st, result);
  if (!parent) return result;

  Fd target(::open(targetDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!target) return fromErrno(errno);

  if (::renameat2(parent.get(), leaf.c_str(), target.get(), newName.c_str(), RENAME_NOREPLACE) ==
      0)
    return {};
  const int error = errno;
  if (error == EXDEV) return moveAcrossFileSystems(parent.get(), leaf, st, target.get(), newName);
  if (error != EINVAL && error != ENOSYS) return fromErrno(error);
  // A file system without "no replace" renames: check first, then rename.
  if (nameTaken(target.get(), newName)) return failure(FileActionError::AlreadyExists, EEXIST);
  if (::renameat(parent.get(), leaf.c_str(), target.get(), newName.c_str()) == 0) return {};
  if (errno == EXDEV) return moveAcrossFileSystems(parent.get(), leaf, st, target.get(), newName);
  return fromErrno(errno);
}

bool CreateFolderWithParents(const std::string& directory) {
  if (directory.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  return std::filesystem::is_directory(directory, error);
}

}  // namespace cleaner
