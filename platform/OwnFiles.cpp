#include "platform/OwnFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>

namespace platform {
namespace {

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
constexpr std::size_t kTemporarySuffixLength = 10;

std::mutex hookMutex;
std::function<void(SaveStep)> saveStepHook;

void reached(SaveStep step) {
  std::function<void(SaveStep)> hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = saveStepHook;
  }
  if (hook) hook(step);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// One sentence about a path. (Built by appending: GCC 12 warns falsely on literal + string.)
std::string said(const char* before, const std::string& path, const char* after) {
  std::string text(before);
  text.append(path).append(after);
  return text;
}

bool trusted(uid_t owner, Owner required) {
  if (owner == 0) return true;
  return required == Owner::UserOrRoot && owner == ::geteuid();
}

void splitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

enum class FolderUse { Read, Write };

// Opens a folder and vets it; -1 when it cannot be used. `missing` tells a folder that does
// not exist (no refusal then) from one that was refused.
int openFolder(const std::string& path, Owner owner, FolderUse use, std::string& refusal,
               bool& missing) {
  missing = false;
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), kFlags | O_NOFOLLOW);
  if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (!trusted(link.st_uid, Owner::UserOrRoot)) {
        refusal = said("Složka ", path, " je symbolický odkaz jiného uživatele.");
        return -1;
      }
      fd = ::open(path.c_str(), kFlags);
    }
  }
  if (fd < 0) {
    if (errno == ENOENT) {
      missing = true;
    } else if (errno == ENOTDIR) {
      refusal = said("Cesta ", path, " není složka.");
    } else {
      refusal = said("Složku ", path, " nelze otevřít.");
    }
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    refusal = said("Složku ", path, " nelze otevřít.");
    return -1;
  }
  // Files are written only into the user's own folder; reading also trusts root's.
  const bool ownerOk =
      use == FolderUse::Write ? info.st_uid == ::geteuid() : trusted(info.st_uid, owner);
  if (!ownerOk) {
    refusal = said("Složka ", path, " patří jinému uživateli.");
  } else if (info.st_mode & kWritableByOthers) {
    refusal = said("Do složky ", path, " mohou zapisovat i jiní uživatelé.");
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// Reads up to kMaxFileBytes and tells whether more followed. The buffer grows with what is
// read, so a small file costs little and a large one is read once.
bool readBounded(int fd, std::size_t sizeHint, std::string& text, bool& overLimit) {
  constexpr std::size_t kChunk = 64 * 1024;
  text.clear();
  text.reserve(std::min(sizeHint, kMaxFileBytes) + kChunk);
  overLimit = false;
  for (;;) {
    const std::size_t filled = text.size();
    const std::size_t want = std::min(kChunk, kMaxFileBytes + 1 - filled);
    text.resize(filled + want);
    const ssize_t got = ::read(fd, text.data() + filled, want);
    if (got < 0 && errno == EINTR) {
      text.resize(filled);
      continue;
    }
    if (got < 0) return false;
    text.resize(filled + static_cast<std::size_t>(got));
    if (got == 0) break;
    if (text.size() > kMaxFileBytes) {
      text.resize(kMaxFileBytes);
      overLimit = true;
      break;
    }
  }
  return true;
}

bool writeAll(int fd, const std::string& content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string temporaryName(const std::string& name) {
  static std::mt19937_64 random{std::random_device{}()};
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (std::size_t i = 0; i < kTemporarySuffixLength; ++i) suffix += digits[random() % 36];
  std::string temporary(".");
  temporary.append(name).append(".").append(suffix);
  return temporary;
}

// True for a name temporaryName(name) could have made.
bool isTemporaryOf(const std::string& entry, const std::string& name) {
  const std::size_t prefix = name.size() + 2;  // "." name "."
  if (entry.size() != prefix + kTemporarySuffixLength || entry[0] != '.' ||
      entry.compare(1, name.size(), name) != 0 || entry[prefix - 1] != '.')
    return false;
  return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Removes the user's own temporary files of `name` in the open folder `dirFd` that a killed
// save left behind: regular files only, unchanged for kStaleTemporaryAge (a save running
// right now in another instance has just written its own).
void removeStaleTemporaries(int dirFd, const std::string& name) {
  const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (listFd < 0) return;
  DIR* listing = ::fdopendir(listFd);
  if (!listing) {
    ::close(listFd);
    return;
  }
  const std::time_t oldest = std::time(nullptr) - kStaleTemporaryAge;
  while (const dirent* entry = ::readdir(listing)) {
    if (!isTemporaryOf(entry->d_name, name)) continue;
    struct stat info {};
    if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_uid == ::geteuid() && info.st_mtime < oldest)
      ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

// Keeps the old file `name` also as `keepOldAs` and renames `temporary` over `name`, so that
// `name` exists at every moment: a second link to the old file first, then the rename. A
// file system without hard links swaps the two names in one step instead.
bool replaceKeepingOld(int dirFd, const std::string& temporary, const std::string& name,
                       const std::string& keepOldAs) {
  if (::unlinkat(dirFd, keepOldAs.c_str(), 0) != 0 && errno != ENOENT) return false;
  reached(SaveStep::OldCopyRemoved);
  if (::linkat(dirFd, name.c_str(), dirFd, keepOldAs.c_str(), 0) == 0) {
    reached(SaveStep::OldKept);
    if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) return false;
    reached(SaveStep::Replaced);
    return true;
  }
  if (::renameat2(dirFd, temporary.c_str(), dirFd, name.c_str(), RENAME_EXCHANGE) != 0)
    return false;
  reached(SaveStep::Replaced);
  // The old file now has the temporary name; a failure to name it puts it back.
  if (::renameat2(dirFd, temporary.c_str(), dirFd, keepOldAs.c_str(), RENAME_NOREPLACE) == 0) {
    reached(SaveStep::OldKept);
    return true;
  }
  ::renameat2(dirFd, temporary.c_str(), dirFd, name.c_str(), RENAME_EXCHANGE);
  return false;
}

}  // namespace

void setSaveStepHook(std::function<void(SaveStep)> hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  saveStepHook = std::move(hook);
}

bool applyTextLimits(std::string& text) {
  bool cut = false;
  if (text.size() > kMaxFileBytes) {
    text.resize(kMaxFileBytes);
    cut = true;
  }
  // One pass that copies each byte at most once: bytes past a line's limit are skipped
  // up to the line's break.
  std::size_t out = 0;
  std::size_t lineLength = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    const char c = text[in];
    if (c == '\n' || c == '\r') {
      lineLength = 0;
    } else if (++lineLength > kMaxLineBytes) {
      cut = true;
      continue;
    }
    text[out++] = c;
  }
  text.resize(out);
  return cut;
}

std::optional<OwnText> readOwnTextWithin(const std::string& path, Owner owner, ChildWait wait) {
  if (wait.name.empty()) wait.name = "read " + path;
  // The way back: status, the over-limit flag, the refusal's length, a line break, the
  // refusal and the text.
  const std::optional<std::string> answer = RunInChild(wait, [&path, owner] {
    const OwnText read = readOwnText(path, owner);
    return std::to_string(static_cast<int>(read.status)) + (read.overLimit ? "1" : "0") +
           std::to_string(read.refusal.size()) + "\n" + read.refusal + read.text;
  });
  if (!answer || answer->size() < 3) return std::nullopt;
  const std::size_t lineEnd = answer->find('\n');
  if (lineEnd == std::string::npos) return std::nullopt;
  OwnText read;
  const int status = (*answer)[0] - '0';
  if (status < OwnText::Missing || status > OwnText::Refused) return std::nullopt;
  read.status = static_cast<OwnText::Status>(status);
  read.overLimit = (*answer)[1] == '1';
  const std::size_t refusalLength = std::strtoull(answer->c_str() + 2, nullptr, 10);
  if (refusalLength > answer->size() - lineEnd - 1) return std::nullopt;
  read.refusal = answer->substr(lineEnd + 1, refusalLength);
  read.text = answer->substr(lineEnd + 1 + refusalLength);
  return read;
}

OwnText readOwnText(const std::string& path, Owner owner) {
  OwnText result;
  std::string folder, name;
  splitPath(path, folder, name);
  bool missing = false;
  Descriptor dir(openFolder(folder, owner, FolderUse::Read, result.refusal, missing));
  if (dir.get() < 0) {
    result.status = missing ? OwnText::Missing : OwnText::Refused;
    return result;
  }
  // O_NONBLOCK: a FIFO planted in place of the file must not stop the program.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  Descriptor file(::openat(dir.get(), name.c_str(), flags | O_NOFOLLOW));
  if (file.get() < 0 && errno == ELOOP) {
    struct stat link {};
    if (::fstatat(dir.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
        !trusted(link.st_uid, Owner::UserOrRoot)) {
      result.status = OwnText::Refused;
      result.refusal = said("Soubor ", path, " je symbolický odkaz jiného uživatele.");
      return result;
    }
    file.reset(::openat(dir.get(), name.c_str(), flags));
  }
  if (file.get() < 0) {
    if (errno == ENOENT) return result;  // Missing
    result.status = OwnText::Refused;
    result.refusal = said("Soubor ", path, " nelze přečíst.");
    return result;
  }
  struct stat info {};
  result.status = OwnText::Refused;
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.refusal = said("Soubor ", path, " není obyčejný soubor.");
  } else if (!trusted(info.st_uid, owner)) {
    result.refusal = said("Soubor ", path, " patří jinému uživateli.");
  } else if (info.st_mode & kWritableByOthers) {
    result.refusal = said("Do souboru ", path, " mohou zapisovat i jiní uživatelé.");
  } else if (!readBounded(file.get(), static_cast<std::size_t>(info.st_size), result.text,
                          result.overLimit)) {
    result.text.clear();
    result.refusal = said("Soubor ", path, " nelze přečíst.");
  } else {
    result.overLimit = applyTextLimits(result.text) || result.overLimit;
    result.status = OwnText::Read;
  }
  return result;
}

bool createPrivateFolder(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty()) ::mkdir(part.c_str(), 0700);  // an existing one is left as it is
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

bool writeResolved(const std::string& path, const std::string& content, unsigned mode,
                   std::string& refusal, const std::string& keepOldAs, int depth) {
  std::string folder, name;
  splitPath(path, folder, name);
  bool missing = false;
  Descriptor dir(openFolder(folder, Owner::UserOrRoot, FolderUse::Write, refusal, missing));
  if (dir.get() < 0) {
    if (missing) refusal = said("Složka ", folder, " neexistuje.");
    return false;
  }

  mode_t newMode = static_cast<mode_t>(mode);
  struct stat existing {};
  const bool exists = ::fstatat(dir.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists) {
    if (S_ISLNK(existing.st_mode)) {
      // The user's own link (a dotfile kept elsewhere) is written through, so it stays.
      if (!trusted(existing.st_uid, Owner::UserOrRoot) || depth > 0) {
        refusal = said("Soubor ", path, " je symbolický odkaz jiného uživatele.");
        return false;
      }
      char* real = ::realpath(path.c_str(), nullptr);
      if (!real) {
        refusal = said("Soubor ", path, " je odkaz, který nikam nevede.");
        return false;
      }
      const std::string target = real;
      std::free(real);
      return writeResolved(target, content, mode, refusal, keepOldAs, depth + 1);
    }
    if (!S_ISREG(existing.st_mode)) {
      refusal = said("Soubor ", path, " není obyčejný soubor.");
      return false;
    }
    if (existing.st_uid != ::geteuid()) {
      refusal = said("Soubor ", path, " patří jinému uživateli.");
      return false;
    }
    // A read-only file (owner's write bit clear) is never replaced, not even by root.
    if (!(existing.st_mode & S_IWUSR)) {
      refusal = said("Soubor ", path, " je jen pro čtení.");
      return false;
    }
    newMode = existing.st_mode & 07777 & ~kWritableByOthers;
  }

  removeStaleTemporaries(dir.get(), name);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = temporaryName(name);
    fd = ::openat(dir.get(), temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    refusal = said("Do složky ", folder, " nelze zapisovat.");
    return false;
  }
  bool written = writeAll(fd, content) && ::fchmod(fd, newMode) == 0 && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written) reached(SaveStep::TemporaryWritten);
  if (written && exists && !keepOldAs.empty()) {
    written = replaceKeepingOld(dir.get(), temporary, name, keepOldAs);
  } else if (written) {
    written = ::renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) == 0;
    if (written) reached(SaveStep::Replaced);
  }
  if (!written) {
    ::unlinkat(dir.get(), temporary.c_str(), 0);
    refusal = said("Soubor ", path, " nelze zapsat.");
  }
  return written;
}

}  // namespace

bool writeOwnFile(const std::string& path, const std::string& content, unsigned mode,
                  std::string& refusal, const std::string& keepOldAs) {
  return writeResolved(path, content, mode, refusal, keepOldAs, 0);
}

bool removeOwnFile(const std::string& path) {
  std::string folder, name, refusal;
  splitPath(path, folder, name);
  bool missing = false;
  Descriptor dir(openFolder(folder, Owner::UserOrRoot, FolderUse::Write, refusal, missing));
  if (dir.get() < 0) return missing;
  return ::unlinkat(dir.get(), name.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace platform
