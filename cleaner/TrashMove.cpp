#include "cleaner/TrashMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "cleaner/PrivateFolder.h"
#include "cleaner/TrustedPath.h"
#include "platform/RecycleBins.h"
#include "platform/Utf8Cut.h"

namespace cleaner {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Room for ".trashinfo" and a number within a name's 255 bytes.
constexpr std::size_t kNameLimit = 200;

FileActionResult failure(FileActionError error, int systemError = 0) {
  FileActionResult result;
  result.error = error;
  result.systemError = systemError;
  return result;
}

enum class FolderState { Ready, Missing, Refused, Failed };

struct OwnFolder {
  FolderState state = FolderState::Failed;
  UniqueFd fd;
  int error = 0;
};

// The folder `name` of `parentFd`, made 0700 when missing and `create` allows: it must be a
// real folder of the user's own on mount `mountId` that no one else may write.
OwnFolder ownFolder(int parentFd, const std::string& name, bool create, std::uint64_t mountId) {
  OwnFolder folder;
  if (create && ::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
    folder.error = errno;
    return folder;
  }
  folder.fd = UniqueFd(::openat(parentFd, name.c_str(), kFolderFlags));
  if (!folder.fd) {
    folder.error = errno;
    if (errno == ENOENT && !create)
      folder.state = FolderState::Missing;
    else if (errno == ELOOP || errno == ENOTDIR)
      folder.state = FolderState::Refused;
    return folder;
  }
  struct stat st {};
  const std::optional<std::uint64_t> mount = MountIdOf(folder.fd.get());
  if (::fstat(folder.fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || !mount || *mount != mountId) {
    folder.fd.reset();
    folder.state = FolderState::Refused;
    folder.error = 0;
    return folder;
  }
  folder.state = FolderState::Ready;
  return folder;
}

// The trash `name` in `baseFd` with its "files" and "info" folders. A trash that is missing
// (only without `create`) comes back without handles.
std::optional<TrashPlace> trashIn(int baseFd, const std::string& name, const std::string& path,
                                  bool create, std::uint64_t mountId, int& error) {
  OwnFolder top = ownFolder(baseFd, name, create, mountId);
  TrashPlace place;
  place.path = path;
  if (top.state == FolderState::Missing) return place;
  if (top.state != FolderState::Ready) {
    error = top.error;
    return std::nullopt;
  }
  OwnFolder files = ownFolder(top.fd.get(), "files", create, mountId);
  OwnFolder info = ownFolder(top.fd.get(), "info", create, mountId);
  for (const OwnFolder* part : {&files, &info}) {
    if (part->state == FolderState::Refused || part->state == FolderState::Failed) {
      error = part->error;
      return std::nullopt;
    }
  }
  place.files = std::move(files.fd);
  place.info = std::move(info.fd);
  if (!place.made()) {  // one of them would have to be made: look only
    place.files.reset();
    place.info.reset();
  }
  return place;
}

bool nameTaken(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

// The `number`th name for `base`: "report.txt", "report_2.txt", "report_3.txt", ...
std::string numberedName(const std::string& base, int number) {
  if (number == 1) return base;
  const std::size_t dot = base.rfind('.');
  const std::string suffix = "_" + std::to_string(number);
  if (dot == std::string::npos || dot == 0) return base + suffix;
  return base.substr(0, dot) + suffix + base.substr(dot);
}

bool writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Renames without ever replacing `to`; the errno on failure.
int renameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to) {
  if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without "no replace" renames: check first, then rename.
  if (nameTaken(toFd, to)) return EEXIST;
  return ::renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

// Whether the missing folders of `path` may be made: the deepest folder of it that exists must
// be the user's own (or root's). An environment that names another user's home (a sudo that
// keeps HOME) must not get folders of this user made in that home.
bool mayMakeFoldersOf(const std::string& path, uid_t user) {
  TrustedPathOptions look;
  look.user = user;
  look.forReading = false;
  for (std::string existing = path;;) {
    const TrustedDirectory folder = OpenTrustedDirectory(existing, look);
    if (folder.error != TrustedPathError::NotFound) return folder.ok();
    const std::size_t slash = existing.rfind('/');
    if (slash == std::string::npos || existing == "/") return false;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
}

}  // namespace

TrashFolders::TrashFolders(std::string homeTrash, bool create)
    : homeTrash_(std::move(homeTrash)), create_(create) {}

const TrashPlace* TrashFolders::forFolder(int folderFd, int& error) {
  error = 0;
  const std::optional<std::uint64_t> mount = MountIdOf(folderFd);
  if (!mount) {
    error = errno;
    return nullptr;
  }
  auto found = byMount_.find(*mount);
  if (found == byMount_.end()) {
    int reason = 0;
    std::optional<TrashPlace> place = homeTrashOn(*mount, reason);
    if (!place && reason == -1) {  // the home trash is on another mount
      reason = 0;
      place = topTrashOn(folderFd, *mount, reason);
    }
    found = byMount_.emplace(*mount, std::move(place)).first;
    errors_[*mount] = reason;
  }
  error = errors_[*mount];
  return found->second ? &*found->second : nullptr;
}

// The home trash when it is on mount `mountId`. Nothing with `error` -1 when it is on another
// mount (or there is none), nothing with the reason when it is on this one but refused.
std::optional<TrashPlace> TrashFolders::homeTrashOn(std::uint64_t mountId, int& error) {
  error = -1;
  const std::size_t slash = homeTrash_.rfind('/');
  if (homeTrash_.empty() || homeTrash_.front() != '/' || slash == std::string::npos)
    return std::nullopt;
  const std::string parent = slash == 0 ? "/" : homeTrash_.substr(0, slash);
  const std::string name = homeTrash_.substr(slash + 1);
  // The data folder is reached under the link rule of every folder the program writes into.
  TrustedPathOptions options;
  options.user = ::geteuid();
  options.create = create_ && mayMakeFoldersOf(parent, options.user);
  options.forReading = false;
  TrustedDirectory folder = OpenTrustedDirectory(parent, options);
  if (!folder.ok()) return std::nullopt;  // no data folder (yet): files go to the mount's trash
  const std::optional<std::uint64_t> mount = MountIdOf(folder.fd.get());
  if (!mount || *mount != mountId) return std::nullopt;
  error = 0;
  return trashIn(folder.fd.get(), name, homeTrash_, create_, mountId, error);
}

std::optional<TrashPlace> TrashFolders::topTrashOn(int folderFd, std::uint64_t mountId,
                                                   int& error) {
  UniqueFd root = MountRootOf(folderFd);
  if (!root) {
    error = errno ? errno : EIO;
    return std::nullopt;
  }
  const std::string rootPath = FolderPathOf(root.get());
  const unsigned me = ::geteuid();
  // The shared folder counts only as a real folder of root's with the sticky bit, so nobody
  // but its owner can take a user's folder away inside it.
  UniqueFd shared(::openat(root.get(), platform::kSharedTrashName, kFolderFlags));
  struct stat st {};
  const std::optional<std::uint64_t> sharedMount = shared ? MountIdOf(shared.get()) : std::nullopt;
  if (shared && ::fstat(shared.get(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == 0 &&
      (st.st_mode & S_ISVTX) != 0 && sharedMount && *sharedMount == mountId) {
    const std::string own = platform::SharedTrashUserFolder(me);
    int refused = 0;
    std::optional<TrashPlace> place =
        trashIn(shared.get(), own, rootPath + "/" + platform::kSharedTrashName + "/" + own, create_,
                mountId, refused);
    if (place) return place;
  }
  const std::string own = platform::OwnTrashFolder(me);
  return trashIn(root.get(), own, (rootPath == "/" ? "" : rootPath) + "/" + own, create_, mountId,
                 error);
}

std::string PercentEncodedPath(const std::string& path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == '/';
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0xF];
    }
  }
  return encoded;
}

std::string TrashInfoText(const std::string& originalPath, std::time_t when) {
  struct tm local {};
  char date[32] = "";
  if (::localtime_r(&when, &local)) std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  return "[Trash Info]\nPath=" + PercentEncodedPath(originalPath) + "\nDeletionDate=" + date + "\n";
}

FileActionResult PutIntoTrash(const TrashPlace& trash, int folderFd, const std::string& name,
                              const struct stat& st, const std::string& leaf,
                              const std::string& originalPath,
                              const std::function<void()>* beforeRename) {
  if (!trash.made()) return failure(FileActionError::NoTrash);
  const std::string base = platform::CutUtf8(leaf, kNameLimit);
  const std::string info = TrashInfoText(originalPath, std::time(nullptr));
  for (int number = 1; number <= 100000; ++number) {
    const std::string trashName = numberedName(base, number);
    const std::string infoName = trashName + ".trashinfo";
    // The info file comes first and never replaces one: whoever made a name first owns it.
    UniqueFd infoFile(::openat(trash.info.get(), infoName.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!infoFile) {
      if (errno == EEXIST) continue;
      return failure(FileActionError::System, errno);
    }
    if (!writeAll(infoFile.get(), info) || ::fsync(infoFile.get()) != 0) {
      const int cause = errno ? errno : EIO;
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
      return failure(FileActionError::System, cause);
    }
    infoFile.reset();
    if (nameTaken(trash.files.get(), trashName)) {
      ::unlinkat(trash.info.get(), infoName.c_str(), 0);
      continue;
    }
    if (beforeRename && *beforeRename) (*beforeRename)();
    const int error = renameWithoutReplacing(folderFd, name, trash.files.get(), trashName);
    if (error == 0) {
      // The name was checked just before the rename; should another file have taken its
      // place in between, it goes back and nothing counts as trashed.
      struct stat now {};
      if (::fstatat(trash.files.get(), trashName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
          (now.st_dev != st.st_dev || now.st_ino != st.st_ino)) {
        if (renameWithoutReplacing(trash.files.get(), trashName, folderFd, name) == 0)
          ::unlinkat(trash.info.get(), infoName.c_str(), 0);
        return failure(FileActionError::Changed);
      }
      return {};
    }
    ::unlinkat(trash.info.get(), infoName.c_str(), 0);
    if (error == EEXIST || error == ENOTEMPTY) continue;
    if (error == EXDEV) return failure(FileActionError::NoTrash, error);
    if (error == ENOENT) return failure(FileActionError::NotFound, error);
    return failure(FileActionError::System, error);
  }
  return failure(FileActionError::AlreadyExists, EEXIST);
}

}  // namespace cleaner
