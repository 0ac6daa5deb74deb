#pragma once
// ListFiles: the files of one DirList directory that a set of masks finds, read again after
// the walk. (The standard clean lists during the walk itself, see WalkOptions::listing.)

#include <cstdint>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryMask.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/ListedFile.h"

namespace cleaner {

// Lists entry `index` of `dirs` once, testing every mask of `masks` against each name, and
// appends one ListedFile per file that any mask finds (MatchEntry). A directory that cannot
// be opened, or is no longer the directory the walk saw, lists nothing.
void ListFiles(DirectoryChain& chain, const DirList& dirs, std::uint32_t index,
               const MaskSet& masks, const ListOptions& options, std::vector<ListedFile>& out);

}  // namespace cleaner
