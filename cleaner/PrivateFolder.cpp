#include "cleaner/PrivateFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <random>
#include <string_view>

namespace cleaner {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr const char* kRecordSuffix = ".place";
// A record is a few lines; anything longer is not one of ours.
constexpr std::size_t kRecordLimit = 64 * 1024;

struct FolderFacts {
  std::uint64_t mountId = 0;
  bool mountRoot = false;
  struct stat st {};
};

std::optional<FolderFacts> factsOf(int fd) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &sx) !=
      0)
    return std::nullopt;
  FolderFacts facts;
  if (::fstat(fd, &facts.st) != 0) return std::nullopt;
  facts.mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id
                                               : sx.stx_dev_major * 1000003ull + sx.stx_dev_minor;
  facts.mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                    (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  return facts;
}

std::string privateName() { return ".tarnwick95-" + std::to_string(::geteuid()); }

// A folder found by walking ".." from the file's folder: the mount's root, and the nearest
// folder on the way that belongs to the user.
struct Bases {
  UniqueFd mountRoot;
  UniqueFd ownFolder;
};

Bases basesAbove(int folderFd, std::uint64_t mountId) {
  Bases bases;
  const uid_t me = ::geteuid();
  UniqueFd fd(::openat(folderFd, ".", kFolderFlags));
  // ".." cannot lead to another mount but at a mount's root, so the walk stays on the mount
  // of the file even while someone moves folders around; the bound ends a looping walk.
  for (int depth = 0; fd && depth < 4096; ++depth) {
    const std::optional<FolderFacts> facts = factsOf(fd.get());
    if (!facts || facts->mountId != mountId) break;
    // A folder of the user's own that no one else may change, so the private folder's name
    // in it stays where it is.
    if (!bases.ownFolder && facts->st.st_uid == me && !OthersMayChangeEntries(facts->st, me))
      bases.ownFolder = UniqueFd(::openat(fd.get(), ".", kFolderFlags));
    UniqueFd up(::openat(fd.get(), "..", kFolderFlags));
    std::optional<FolderFacts> upFacts;
    if (up) upFacts = factsOf(up.get());
    const bool top =
        facts->mountRoot || !upFacts || upFacts->mountId != mountId ||
        (upFacts->st.st_dev == facts->st.st_dev && upFacts->st.st_ino == facts->st.st_ino);
    if (top) {
      bases.mountRoot = std::move(fd);
      break;
    }
    fd = std::move(up);
  }
  return bases;
}

UniqueFd homeFolder(std::uint64_t mountId) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::string buffer(16384, '\0');
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir || found->pw_dir[0] != '/')
    return {};
  // Its path is not trusted: what counts is the folder reached, checked by the caller and
  // by privateIn (the private folder itself must be the user's own).
  UniqueFd fd(::open(found->pw_dir, kFolderFlags));
  const std::optional<FolderFacts> facts = fd ? factsOf(fd.get()) : std::nullopt;
  if (!facts || facts->mountId != mountId || facts->st.st_uid != ::geteuid()) return {};
  return fd;
}

// The private folder in `base`, made when missing. Refused (-1, error 0) when the name holds
// anything but a real folder of the user's own, on this mount, that no one else may enter.
UniqueFd privateIn(int base, std::uint64_t mountId, int& error) {
  const std::string name = privateName();
  if (::mkdirat(base, name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return {};
  }
  UniqueFd fd(::openat(base, name.c_str(), kFolderFlags));
  if (!fd) {
    error = errno == ELOOP || errno == ENOTDIR ? 0 : errno;
    return {};
  }
  const std::optional<FolderFacts> facts = factsOf(fd.get());
  if (!facts || !S_ISDIR(facts->st.st_mode) || facts->st.st_uid != ::geteuid() ||
      (facts->st.st_mode & 0077) != 0 || facts->mountId != mountId) {
    error = 0;
    return {};
  }
  return fd;
}

std::string freshName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned long long salt = std::random_device{}();
  return std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(salt % 1000000007ull);
}

// Writes the record of `parked` and returns it open and locked: a record appears under its
// name only when complete, and another run leaves a locked record (an action in progress) alone.
UniqueFd writeRecord(int privateFd, const std::string& parked, const ParkedPlace& place) {
  // Fields end with a zero byte, which no name or path holds (a line break may be in both).
  std::string record;
  for (const std::string& field : {place.folderPath, std::to_string(place.folder.device),
                                   std::to_string(place.folder.inode), place.name}) {
    record += field;
    record += '\0';
  }
  const std::string recordName = parked + kRecordSuffix;
  const std::string draftName = parked + ".draft";
  UniqueFd fd(::openat(privateFd, draftName.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd) return {};
  const bool ok =
      ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
      ::write(fd.get(), record.data(), record.size()) == static_cast<ssize_t>(record.size()) &&
      ::fsync(fd.get()) == 0 &&
      ::renameat2(privateFd, draftName.c_str(), privateFd, recordName.c_str(), RENAME_NOREPLACE) ==
          0;
  if (ok) return fd;
  const int error = errno ? errno : EIO;
  ::unlinkat(privateFd, draftName.c_str(), 0);
  errno = error;
  return {};
}

std::optional<ParkedPlace> readRecord(int privateFd, const std::string& recordName) {
  UniqueFd fd(
      ::openat(privateFd, recordName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string text(kRecordLimit, '\0');
  const ssize_t got = ::read(fd.get(), text.data(), text.size());
  if (got <= 0) return std::nullopt;
  text.resize(static_cast<std::size_t>(got));
  // Records of earlier versions end their fields with line breaks.
  const char separator = text.find('\0') != std::string::npos ? '\0' : '\n';
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.size() != 4) return std::nullopt;
  ParkedPlace place;
  place.folderPath = lines[0];
  place.name = lines[3];
  try {
    place.folder.device = std::stoull(lines[1]);
    place.folder.inode = std::stoull(lines[2]);
  } catch (...) {
    return std::nullopt;
  }
  if (place.name.empty() || place.name.find('/') != std::string::npos || place.name == "." ||
      place.name == "..")
    return std::nullopt;
  return place;
}

// The folder at `path`, reached from "/" one name at a time without following a link, when
// it is still the folder `identity`.
UniqueFd reachFolder(const std::string& path, const FileIdentity& identity) {
  if (path.empty() || path[0] != '/') return {};
  UniqueFd fd(::open("/", kFolderFlags));
  for (std::size_t pos = 1; fd && pos < path.size();) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (name.empty()) continue;
    fd = UniqueFd(::openat(fd.get(), name.c_str(), kFolderFlags));
  }
  struct stat st {};
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_dev) != identity.device ||
      static_cast<std::uint64_t>(st.st_ino) != identity.inode)
    return {};
  return fd;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool renameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to) {
  if (::renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  return false;
}

}  // namespace

std::optional<std::uint64_t> MountIdOf(int fd) {
  const std::optional<FolderFacts> facts = factsOf(fd);
  if (!facts) return std::nullopt;
  return facts->mountId;
}

UniqueFd MountRootOf(int folderFd) {
  const std::optional<FolderFacts> facts = factsOf(folderFd);
  if (!facts) return {};
  return basesAbove(folderFd, facts->mountId).mountRoot;
}

bool OthersMayChangeEntries(const struct stat& folder, uid_t me) {
  if (folder.st_uid != me && folder.st_uid != 0) return true;
  return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
}

int PrivateFolders::forFolder(int folderFd, int& error) {
  error = 0;
  const std::optional<FolderFacts> facts = factsOf(folderFd);
  if (!facts) {
    error = errno;
    return -1;
  }
  if (auto it = byMount_.find(facts->mountId); it != byMount_.end()) return it->second.get();

  Bases bases = basesAbove(folderFd, facts->mountId);
  UniqueFd home = homeFolder(facts->mountId);
  int firstError = 0;
  for (const UniqueFd* base : {&bases.mountRoot, &bases.ownFolder, &home}) {
    if (!*base) continue;
    int tried = 0;
    UniqueFd found = privateIn(base->get(), facts->mountId, tried);
    if (!found) {
      if (!firstError) firstError = tried;
      continue;
    }
    putBackLeftovers(found.get(), FolderPathOf(found.get()));
    const int fd = found.get();
    byMount_.emplace(facts->mountId, std::move(found));
    return fd;
  }
  error = firstError;
  return -1;
}

void PrivateFolders::putBackLeftovers(int privateFd, const std::string& privatePath) {
  UniqueFd listing(::openat(privateFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return;
  DIR* dir = ::fdopendir(listing.get());
  if (!dir) return;
  listing.release();  // the listing owns it now
  std::vector<std::string> records;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > std::string_view(kRecordSuffix).size() && name.ends_with(kRecordSuffix))
      records.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& record : records) {
    const std::string parked =
        record.substr(0, record.size() - std::string_view(kRecordSuffix).size());
    // A record locked by another run of the user is an action in progress: not a leftover.
    UniqueFd lock(
        ::openat(privateFd, record.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat st {};
    if (::fstatat(privateFd, parked.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      // The action had finished; only its record was left.
      ::unlinkat(privateFd, record.c_str(), 0);
      continue;
    }
    const std::optional<ParkedPlace> place = readRecord(privateFd, record);
    UniqueFd folder = place ? reachFolder(place->folderPath, place->folder) : UniqueFd();
    const std::string usedName =
        folder ? PutBackParked(privateFd, parked, folder.get(), place->name) : std::string();
    if (usedName.empty()) {
      leftovers_.push_back(joined(privatePath, parked));
      continue;
    }
    leftovers_.push_back(joined(place->folderPath, usedName));
  }
}

int ParkEntry(int privateFd, int parentFd, const ParkedPlace& place, std::string& parked,
              UniqueFd& lock) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = freshName();
    lock = writeRecord(privateFd, name, place);
    if (!lock) {
      if (errno == EEXIST) continue;
      return errno ? errno : EIO;
    }
    if (renameWithoutReplacing(parentFd, place.name, privateFd, name)) {
      parked = name;
      return 0;
    }
    lock.reset();
    const int error = errno;
    ForgetParked(privateFd, name);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

std::string PutBackParked(int privateFd, const std::string& parked, int parentFd,
                          const std::string& name) {
  std::string target = name;
  for (int n = 1; n <= 100; ++n) {
    if (renameWithoutReplacing(privateFd, parked, parentFd, target)) {
      ForgetParked(privateFd, parked);
      return target;
    }
    if (errno != EEXIST) return {};
    target = name.substr(0, 200) + ".tarnwick95-" + std::to_string(n);
  }
  return {};
}

std::string FolderPathOf(int folderFd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folderFd);
  char resolved[4096];
  const ssize_t length = ::readlink(link, resolved, sizeof resolved - 1);
  return length > 0 ? std::string(resolved, static_cast<std::size_t>(length)) : privateName();
}

void ForgetParked(int privateFd, const std::string& parked) {
  ::unlinkat(privateFd, (parked + kRecordSuffix).c_str(), 0);
}

}  // namespace cleaner
