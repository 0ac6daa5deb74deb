/*
 * Lists one directory again, keeping each entry that a mask of the set finds.
 */
#include "cleaner/FileListing.h"

namespace cleaner {

void ListFiles(DirectoryChain& chain, const DirList& dirs, std::uint32_t index,
               const MaskSet& masks, const ListOptions& options, std::vector<ListedFile>& out) {
  // Opening checks the walk's identity, so a swapped directory gives a negative descriptor.
  int fd = chain.open(dirs.realPath(index), &dirs.identity(index));
  if (fd < 0) return;
  std::u32string scratch;
  ListedFile file;
  file.dir = index;
  ForEachEntry(fd, [&](const char* name, unsigned char type) {
    if (MatchEntry(fd, name, type, masks, options, scratch, file)) out.push_back(file);
  });
}

}  // namespace cleaner
