/*
 * Builds the keep list from native paths and answers whether a file or folder is on it. Each path
 * is opened name by name from "/" without following a link, its device and inode are read by
 * fstat, and the identities are sorted by inode, then device, so that holds and mayHoldInode can
 * search them by halving; holdsFolderOrAbove climbs by ".." from a folder until it meets an entry
 * or "/". The settings text is split and joined with percent escapes. The second OpenKeepList runs
 * each open on a watched thread with a deadline and marks paths that do not answer.
 */
#include "cleaner/KeepList.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedThread.h"

namespace cleaner {
namespace {

// Inode first, so all entries sharing an inode lie together and mayHoldInode can find them by
// inode alone.
bool before(const FileIdentity& a, const FileIdentity& b) {
  return a.inode != b.inode ? a.inode < b.inode : a.device < b.device;
}

// Opens `path` one name at a time from "/", each with O_NOFOLLOW, so no symbolic link on
// the way is passed; the last name is opened as itself (O_PATH: no read permission needed,
// nothing of the entry is read). -1 when some name is missing or a link.
int openWithoutLinks(const std::string& path) {
  // Only an absolute path can be opened from "/"; an empty or relative path counts as missing.
  if (path.empty() || path[0] != '/') return -1;
  UniqueFd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::size_t start = 1;
  while (at.get() >= 0) {
    while (start < path.size() && path[start] == '/') ++start;
    // Reached only when nothing but slashes is left, as for the path "/", which then opens "/"
    // itself.
    if (start >= path.size()) return at.release();
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    std::size_t next = end;
    while (next < path.size() && path[next] == '/') ++next;
    // Trailing slashes do not make a further name: in "/a/b/" the name "b" is the last.
    const bool last = next >= path.size();
    // With O_PATH and O_NOFOLLOW a link as the last name opens as the link itself; a link as an
    // inner name fails under O_DIRECTORY, ending the walk.
    const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC | (last ? 0 : O_DIRECTORY);
    // A failed open leaves -1, which ends the loop and returns -1.
    at = UniqueFd(::openat(at.get(), name.c_str(), flags));
    start = next;
    if (last) return at.release();
  }
  return -1;
}

}  // namespace

bool KeepList::holds(const FileIdentity& identity) const {
  // Needs `kept` sorted by `before`, as both OpenKeepList leave it.
  return std::binary_search(kept.begin(), kept.end(), identity, before);
}

bool KeepList::holdsFolderOrAbove(int dirFd) const {
  if (kept.empty()) return false;
  UniqueFd at(::openat(dirFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  // All ones, so the first folder is never taken for a repeat.
  FileIdentity last{~0ull, ~0ull};
  // Bounded against a loop of any kind; "/" is its own "..".
  for (int level = 0; at && level < 4096; ++level) {
    struct stat st;
    // A folder that cannot be stated counts as not kept.
    if (::fstat(at.get(), &st) != 0) return false;
    const FileIdentity here{static_cast<std::uint64_t>(st.st_dev),
                            static_cast<std::uint64_t>(st.st_ino)};
    // At "/", ".." opens "/" again; the same identity twice ends the climb.
    if (here.device == last.device && here.inode == last.inode) return false;
    if (holds(here)) return true;
    last = here;
    at = UniqueFd(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return false;
}

bool KeepList::mayHoldInode(std::uint64_t inode) const {
  // Device 0 sorts first among equal inodes, so lower_bound lands on the first entry with that
  // inode, if any: with kept {(5, 7)}, inode 7 finds it, inode 8 reaches the end.
  auto at = std::lower_bound(kept.begin(), kept.end(), FileIdentity{0, inode}, before);
  return at != kept.end() && at->inode == inode;
}

std::vector<std::string> SplitKeepListText(const std::string& text) {
  std::vector<std::string> paths;
  std::string entry;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The extra pass at i == text.size() ends the last entry; ";;" gives no empty entry.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ';') {
      if (!entry.empty()) paths.push_back(entry);
      entry.clear();
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
               hex(text[i + 2]) >= 0) {
      // Two hex digits make one byte: "%3B" gives 3 * 16 + 11 = 59. A "%" not followed by two hex
      // digits stays as it is.
      entry += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      entry += text[i];
    }
  }
  return paths;
}

std::string KeepListText(const std::vector<std::string>& paths) {
  static const char* const kHex = "0123456789ABCDEF";
  auto escaped = [](char c) {
    // Through unsigned char, so a byte above 127 still gives two digits.
    return std::string{'%', kHex[static_cast<unsigned char>(c) >> 4],
                       kHex[static_cast<unsigned char>(c) & 15]};
  };
  std::string text;
  for (const std::string& path : paths) {
    // Empty paths are left out, as SplitKeepListText would drop them anyway.
    if (path.empty()) continue;
    if (!text.empty()) text += ';';
    for (char c : path) {
      // A line break would end the settings line.
      if (c == '%' || c == ';' || c == '\n' || c == '\r')
        text += escaped(c);
      else
        text += c;
    }
  }
  // The settings file drops blanks around a value: write those at its ends escaped.
  if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    // Only the last byte needs escaping: in "a  " it becomes "a %20", and the inner blank is no
    // longer at the end.
    const char last = text.back();
    text.pop_back();
    text += escaped(last);
  }
  if (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text = escaped(text.front()) + text.substr(1);
  return text;
}

bool ListedInodesAreReal(int dirFd) {
  struct statfs fs;
  // A folder whose file system cannot be asked counts as not real, so its listing's numbers are
  // not trusted.
  if (::fstatfs(dirFd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // also ext2 and ext3
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

KeepList OpenKeepList(const std::vector<std::string>& nativePaths) {
  KeepList list;
  for (const std::string& path : nativePaths) {
    UniqueFd fd(openWithoutLinks(path));
    struct stat st;
    // A path that cannot be opened or stated goes to `missing` in list order; every other path
    // adds one identity, duplicates included.
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
      list.missing.push_back(path);
      continue;
    }
    list.kept.push_back(
        {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
  }
  std::sort(list.kept.begin(), list.kept.end(), before);
  return list;
}

KeepList OpenKeepList(const std::vector<std::string>& nativePaths, const KeepReading& reading) {
  KeepList list;
  WatchedThread opener(reading.deadline);
  for (const std::string& path : nativePaths) {
    // A path at or below a mount that hung before is not asked again.
    if (reading.hung && reading.hung->holds(path)) {
      list.missing.push_back(path);
      continue;
    }
    // Held by the thread too, which an entry that does not answer leaves behind.
    const auto identity = std::make_shared<std::optional<FileIdentity>>();
    const bool inTime = opener.run(
        [path, identity] {
          UniqueFd fd(openWithoutLinks(path));
          struct stat st;
          if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0)
            *identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                     static_cast<std::uint64_t>(st.st_ino)};
        },
        reading.whileWaiting);
    // Marking the path lets later entries on the same hung mount be skipped at once.
    if (!inTime && reading.hung) reading.hung->markRoot(path);
    // An open that finished in time but failed leaves `identity` empty.
    if (!inTime || !*identity) {
      list.missing.push_back(path);
      continue;
    }
    list.kept.push_back(**identity);
  }
  std::sort(list.kept.begin(), list.kept.end(), before);
  return list;
}

std::string KeepMissingCountText(std::size_t missing) {
  return missing ? "Nenalezené chráněné položky: " + std::to_string(missing) : std::string();
}

std::string KeepMissingText(const std::vector<std::string>& missing) {
  if (missing.empty()) return {};
  return KeepMissingCountText(missing.size()) + " (" + missing.front() +
         (missing.size() > 1 ? ", ...)" : ")");
}

}  // namespace cleaner
