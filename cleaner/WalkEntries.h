#pragma once
// ReadWalkEntries: how the walk reads one directory, the same for the one-thread walk and
// for its workers (DirectoryWalk.cpp, ParallelWalk.cpp), so both see the same entries.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/ListedFile.h"

namespace cleaner {

// Reads the directory open as `fd` once, in listing order: each subdirectory's name goes to
// `subdirectory(name)`; each other entry that the options' masks find goes to
// `listed(const ListedFile&)` (with `file.dir` as the caller set it), and each that the
// options' visitor examines and wants to `examined(name, type, facts)`. Names holding "\"
// are left out, and so are the entries of the options' keep list. `fillsBuffer` is
// ListingFillsBuffer of the walk's file system. Returns the number of entries that are not
// subdirectories. Once `stop` is
// set the rest of a long directory is skipped. `readFailed` is set when the system failed
// to read the directory to its end. Every call keeps the calling thread's deadline
// (CallWatch.h); once the thread is abandoned, nothing of `options`, the callbacks' targets
// or `readFailed` is touched any more (check CallAbandoned() after the call).
// Whether the entry `name` of the directory open as `fd` is an entry of `keep` (read without
// following it). The listing's inode number only says that it may be: a mount point's
// number is that of the folder below the mount.
inline bool IsKept(int fd, const char* name, const KeepList& keep) {
  struct stat st;
  return WalkStat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         keep.holds({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
}

template <class Subdirectory, class Listed, class Examined>
std::uint64_t ReadWalkEntries(int fd, const WalkOptions& options, bool fillsBuffer,
                              std::u32string& scratch, ListedFile& file,
                              Subdirectory&& subdirectory, Listed&& listed, Examined&& examined,
                              bool& readFailed, const std::atomic<bool>* stop = nullptr) {
  std::uint64_t files = 0;
  std::uint32_t seen = 0;
  bool abandoned = false;
  const CallSlot* const slot = CurrentCallSlot();
  // Whether the thread was left behind: after that, only its own stack may be touched.
  const auto leftBehind = [slot, &abandoned] {
    if (slot && slot->abandoned()) abandoned = true;
    return abandoned;
  };
  const bool listing = options.listMasks && options.listed;
  const ListOptions listOptions{options.ownedOnly, options.owner};
  const KeepList* keep = options.keep && !options.keep->empty() ? options.keep.get() : nullptr;
  const bool everyEntry = keep && !ListedInodesAreReal(fd);
  const bool readToEnd = ForEachEntry(
      fd,
      [&](const char* name, unsigned char type, std::uint64_t inode) {
        if (leftBehind()) return;
        if (stop && (++seen & 63) == 0 && stop->load(std::memory_order_relaxed)) {
          abandoned = true;
          return;
        }
        if (std::strchr(name, '\\')) return;
        if (keep && (everyEntry || keep->mayHoldInode(inode)) && IsKept(fd, name, *keep)) return;
        if (type == DT_UNKNOWN) {
          // Some file systems give no type in the listing: ask the entry itself.
          struct stat st;
          if (WalkStat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) type = IFTODT(st.st_mode);
        }
        if (leftBehind()) return;
        if (type == DT_DIR) {
          subdirectory(name);
          return;
        }
        if (listing && MatchEntry(fd, name, type, *options.listMasks, listOptions, scratch, file)) {
          if (leftBehind()) return;
          listed(static_cast<const ListedFile&>(file));
        }
        if (leftBehind()) return;
        if (options.visitor) {
          EntryFacts facts;
          const bool wanted = options.visitor->examine(fd, name, type, facts);
          if (leftBehind()) return;
          if (wanted) examined(name, type, facts);
        }
        ++files;
      },
      fillsBuffer);
  if (!leftBehind()) readFailed = !readToEnd;
  return files;
}

}  // namespace cleaner
