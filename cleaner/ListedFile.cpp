/*
 * Decides whether one directory entry met by a walk is a listed file and fills `out` with its
 * name, mask hits and, when stated, its size, times, identity and type.
 */
#include "cleaner/ListedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "cleaner/CallWatch.h"
#include "cleaner/LinkTarget.h"

namespace cleaner {

bool MatchEntry(int fd, const char* name, unsigned char type, const MaskSet& masks,
                const ListOptions& options, std::u32string& scratch, ListedFile& out) {
  // Cheap rejections first: the entry type is free, the masks cost no system call.
  if (type == DT_DIR || type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK)
    return false;
  // A name holding a backslash is never listed.
  if (std::strchr(name, '\\')) return false;
  MaskSet::Hits hits = masks.count(name, scratch);
  // An entry hit by no include and no negative mask is dropped before any system call.
  if (hits.include == 0 && hits.negative == 0) return false;

  struct stat st;
  // An entry with only negative hits, a known type and no owner test skips the stat; its size,
  // times, identity and type stay zero.
  bool needStat = hits.include > 0 || options.ownedOnly || type == DT_UNKNOWN;
  // AT_SYMLINK_NOFOLLOW states a link itself, not its target; a failed stat drops the entry.
  if (needStat && WalkStat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (needStat) {
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return false;
    // An entry of unknown type that turns out to be a link is marked as one, so the directory test
    // below applies to it.
    if (S_ISLNK(st.st_mode)) type = DT_LNK;
    if (options.ownedOnly && st.st_uid != options.owner) return false;
  }
  // A link to a directory counts as a directory; a broken link is a file.
  if (type == DT_LNK && LinkLeadsToDirectory(fd, name)) return false;
  out.name = name;
  out.includeHits = hits.include;
  out.negativeHits = hits.negative;
  out.size = needStat ? static_cast<std::int64_t>(st.st_size) : 0;
  out.modified = needStat ? st.st_mtim.tv_sec : 0;
  out.changed = needStat ? st.st_ctim.tv_sec : 0;
  out.identity = needStat ? FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                                         static_cast<std::uint64_t>(st.st_ino)}
                          : FileIdentity{};
  out.type = needStat ? static_cast<std::uint32_t>(st.st_mode & S_IFMT) : 0;
  return true;
}

}  // namespace cleaner
