#pragma once
// Removal of the subdirectories below the directories the standard clean empties.

#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

// One subdirectory the standard clean collected below a directory it empties. Only
// directories the current user owns are collected, and never one directly under the
// temporary directory whose name starts with "." or "systemd-private-".
struct SubDirToRemove {
  std::string realPath;  // native path, no trailing '/'
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Removes the directories that are empty, from the deepest to the shallowest (sorted by
// path, last first), so a parent emptied by removing its children goes too. A directory is
// removed only while it is still the same directory (device and inode), not a symbolic
// link, and owned by the current user; everything else, and every failure, is skipped
// silently. Returns the number removed.
int RemoveEmptySubDirs(std::vector<SubDirToRemove> dirs);

}  // namespace cleaner
