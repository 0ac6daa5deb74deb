#pragma once
// WalkInParallel: the part of CollectDirectories below the root, the directories read by
// worker threads. Only DirectoryWalk.cpp calls it.
//
// The readers (`threads` workers) take directories from one shared stack (last in, first
// out, so they stay near the depth-first order) and read each once: they open it relative
// to its parent, check device and owner, and keep its subdirectory names and what the
// listing and the visitor's examine() want of its other entries. Each of their calls keeps
// the walk's deadline (CallWatch.h). The caller's thread reads nothing itself, so a mount
// that stops answering never holds it: it goes through the tree in depth-first pre-order,
// waits (pumping messages and watching the readers' calls) until the next directory is read,
// then adds it to the DirList and hands its entries to the listing and to the visitor's
// file(). So the DirList, the listed files and the
// visitor's calls come in exactly the order of the one-thread walk, rebuilt from the
// per-directory results; what was handed on is freed at once, and workers read only a
// bounded amount ahead, so memory holds the directories and a fixed read-ahead.

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "cleaner/DirList.h"
#include "cleaner/DirectoryWalk.h"

namespace cleaner {

struct WalkRoot {
  std::uint32_t index;   // of the root in the list, already added
  std::string realPath;  // resolved native path
  int fd;                // the root, open; stays the caller's
  FileIdentity identity;
  std::uint64_t device;  // subdirectories on another device are left out
  FolderStatus status;   // subdirectories in another mount are left out
  bool fillsBuffer;      // ListingFillsBuffer of the root's file system
};

// Whether the walk leaves out the subdirectory at `realPath` with status `folder` by its
// rules: it lies on another device (WalkOptions::deviceOf) or in another mount than the
// root, or it belongs to someone else in a walk of own folders.
bool LeftOutByRule(const WalkOptions& options, const WalkRoot& root, const std::string& realPath,
                   const FolderStatus& folder);

// Walks below `root` with `threads` readers (1 or more); fewer (two at least, when more were
// asked) when a quarter of the process's limit of open files would not give each of them a
// few descriptors. A number chosen from the storage rather than asked for (options.threads
// automatic, or options.threadsChosen) is the most: on a local file system the readers start
// as many as the cores and grow while the walk reads from the disk (ReaderGrowth.h). Every
// worker has ended when it returns, also after a stop request, but a worker inside a call
// (one that missed its deadline, or any at a stop), which is left behind: it touches
// nothing of the walk again.
void WalkInParallel(const WalkRoot& root, int threads, DirList& list, const WalkOptions& options);

}  // namespace cleaner
