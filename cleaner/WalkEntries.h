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
// are left out. `fillsBuffer` is ListingFillsBuffer of the walk's file system. Returns the
// number of entries that are not subdirectories. Once `stop` is
// set the rest of a long directory is skipped. `readFailed` is set when the system failed
// to read the directory to its end.
template <class Subdirectory, class Listed, class Examined>
std::uint64_t ReadWalkEntries(int fd, const WalkOptions& options, bool fillsBuffer,
                              std::u32string& scratch, ListedFile& file,
                              Subdirectory&& subdirectory, Listed&& listed, Examined&& examined,
                              bool& readFailed, const std::atomic<bool>* stop = nullptr) {
  std::uint64_t files = 0;
  std::uint32_t seen = 0;
  bool abandoned = false;
  const bool listing = options.listMasks && options.listed;
  const ListOptions listOptions{options.ownedOnly, options.owner};
  readFailed = !ForEachEntry(
      fd,
      [&](const char* name, unsigned char type) {
        if (abandoned) return;
        if (stop && (++seen & 63) == 0 && stop->load(std::memory_order_relaxed)) {
          abandoned = true;
          return;
        }
        if (std::strchr(name, '\\')) return;
        if (type == DT_UNKNOWN) {
          // Some file systems give no type in the listing: ask the entry itself.
          struct stat st;
          if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) type = IFTODT(st.st_mode);
        }
        if (type == DT_DIR) {
          subdirectory(name);
          return;
        }
        if (listing && MatchEntry(fd, name, type, *options.listMasks, listOptions, scratch, file))
          listed(static_cast<const ListedFile&>(file));
        if (options.visitor) {
          EntryFacts facts;
          if (options.visitor->examine(fd, name, type, facts)) examined(name, type, facts);
        }
        ++files;
      },
      fillsBuffer);
  return files;
}

}  // namespace cleaner
