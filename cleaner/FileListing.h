#pragma once
// ListFiles: the files of one DirList directory that a set of masks finds.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryMask.h"
#include "cleaner/DirectoryWalk.h"

namespace cleaner {

// One file that some mask found in one directory.
struct ListedFile {
  std::uint32_t dir = 0;  // index into the DirList it was listed from
  std::string name;       // as on disk
  int includeHits = 0;    // include masks that found it
  int negativeHits = 0;   // negative masks that found it
  std::int64_t size = 0;  // of the file itself; only read when includeHits > 0
  std::time_t modified = 0;
};

struct ListOptions {
  // Inside a directory being emptied: list only files this user owns.
  bool ownedOnly = false;
  uid_t owner = 0;
};

// Lists entry `index` of `dirs` once, testing every mask of `masks` against each name, and
// appends one ListedFile per name that any mask finds. Files are regular files and symbolic
// links to anything but a directory (also broken ones, as themselves); directories,
// devices, sockets and pipes never, nor names holding "\". A directory that cannot be
// opened, or is no longer the directory the walk saw, lists nothing.
void ListFiles(DirectoryChain& chain, const DirList& dirs, std::uint32_t index,
               const MaskSet& masks, const ListOptions& options, std::vector<ListedFile>& out);

}  // namespace cleaner
