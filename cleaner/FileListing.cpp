#include "cleaner/FileListing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace cleaner {

void ListFiles(DirectoryChain& chain, const DirList& dirs, std::uint32_t index,
               const MaskSet& masks, const ListOptions& options, std::vector<ListedFile>& out) {
  const DirListEntry& entry = dirs[index];
  int fd = chain.open(entry.realPath, &entry.identity);
  if (fd < 0) return;
  std::u32string scratch;
  ForEachEntry(fd, [&](const char* name, unsigned char type) {
    // Cheap rejections first: the entry type is free, the masks cost no system call.
    if (type == DT_DIR || type == DT_CHR || type == DT_BLK || type == DT_FIFO ||
        type == DT_SOCK)
      return;
    if (std::strchr(name, '\\')) return;
    MaskSet::Hits hits = masks.count(name, scratch);
    if (hits.include == 0 && hits.negative == 0) return;

    struct stat st;
    bool needStat = hits.include > 0 || options.ownedOnly || type == DT_UNKNOWN;
    if (needStat && fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (needStat) {
      if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return;
      if (S_ISLNK(st.st_mode)) type = DT_LNK;
      if (options.ownedOnly && st.st_uid != options.owner) return;
    }
    if (type == DT_LNK) {
      // A link to a directory counts as a directory; a broken link is a file.
      struct stat target;
      if (fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode)) return;
    }
    ListedFile file;
    file.dir = index;
    file.name = name;
    file.includeHits = hits.include;
    file.negativeHits = hits.negative;
    if (needStat) {
      file.size = static_cast<std::int64_t>(st.st_size);
      file.modified = st.st_mtim.tv_sec;
    }
    out.push_back(std::move(file));
  });
}

}  // namespace cleaner
