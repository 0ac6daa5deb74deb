#pragma once
// Removal of the subdirectories below the directories the standard clean empties.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/CallWatch.h"
#include "platform/Platform.h"

namespace cleaner {

// One subdirectory the standard clean collected below a directory it empties. Only
// directories the current user owns are collected, and never one directly under the
// temporary directory whose name starts with "." or "systemd-private-".
struct SubDirToRemove {
  std::string realPath;  // native path, no trailing '/'
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// How the removal waits on a folder: each one is checked and removed on a thread of its own,
// which must end within `deadline` while the caller's thread calls `whileWaiting` (a window's
// message pump). A folder that misses it is skipped, and so is every later one on its device.
struct SubDirWait {
  std::chrono::milliseconds deadline = platform::kMountCallDeadline;
  std::function<void()> whileWaiting;
  // The mounts a search found hung: their folders are skipped without a call.
  const HungMounts* hung = nullptr;
};

// Removes the directories that are empty, from the deepest to the shallowest (sorted by
// path, last first), so a parent emptied by removing its children goes too. A directory is
// removed only while it is still the same directory (device and inode), not a symbolic
// link, and owned by the current user; everything else, and every failure, is skipped
// silently, as is a directory on a mount that does not answer (see SubDirWait). Returns the
// number removed.
int RemoveEmptySubDirs(std::vector<SubDirToRemove> dirs, const SubDirWait& wait = {});

}  // namespace cleaner
