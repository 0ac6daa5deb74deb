#pragma once
// The content respect of the twin search ("Stejný obsah"): splits groups of files of equal
// length into groups of files whose bytes are equal.
//
// Stages, each only for what the one before left in a group of two or more: the length
// (the groups come in split by it); the first 4 KiB; the whole file. Groups of up to 16
// files are compared byte by byte, their files read side by side (a file equal to no other
// is read no further); larger groups by the SHA-256 of the first 4 KiB, then of the whole
// file. Either way equal means equal bytes, so a file someone planted cannot pass for a copy
// of another without being one.
//
// Every file is opened with O_RDONLY|O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC relative to its folder,
// reached again as the walk saw it, and checked on the descriptor (a regular file with the
// row's device and inode, still of the row's length) before a byte is read: a FIFO, a device
// or a link put in its place is never read and never a twin. Empty files and links are never
// content twins. Hard links to one inode are one file: only the first of them in list order
// stays. A file whose length or change time differs between before and after a read (or
// from what the search read before) has changed while read: it leaves its group, and the
// caller hears of it.
//
// The reads run on threads of their own, each call under a deadline (WatchedReaders.h): a
// call that misses it marks its file's device hung, and the files there are left out
// without a further call, as unanswered.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "cleaner/CallWatch.h"
#include "cleaner/DirList.h"
#include "cleaner/TwinGroups.h"

namespace cleaner {

struct ContentSplit {
  TwinGroupList groups;  // groups of two or more files with equal bytes, in input order
  std::vector<std::uint32_t> changed;  // records left out as changed while read, ascending
  // Records left out because their device did not answer (hung before or during the split).
  std::vector<std::uint32_t> unanswered;
  std::vector<std::uint64_t> hungDevices;  // every device hung at the end
  bool aborted = false;
};

struct ContentOptions {
  int threads = 2;  // reading threads (1..64)
  // Called on the caller's thread at least every 50 ms while files are read, with the
  // bytes read so far and the bytes the stages known so far will read; false stops the
  // readers (the split then comes back aborted).
  std::function<bool(std::uint64_t read, std::uint64_t planned)> tick;
  // For tests: called on a reading thread with a file's name once its descriptor has passed
  // the checks, before its first byte is read. It may make calls under the reader's deadline
  // (WatchedCall).
  std::function<void(std::string_view name)> beforeRead;
  // The deadline of each single call, and the devices already found hung (not read at all).
  std::chrono::milliseconds callDeadline{10000};
  std::vector<std::uint64_t> hungDevices;
};

// `groups`: record indices of `files` whose rows (`facts`) are present and of equal length.
// The devices of the roots of `dirs` that `mounts` holds as hung (by device or by path).
std::vector<std::uint64_t> HungDevicesOf(const DirList& dirs, const HungMounts& mounts);

// For the records of `files` in `records` that lie on one of the devices `hung`: marks those
// devices in `mounts` and adds their folders, each once, to `unreadable`.
void CountHungFolders(const DirList& dirs, const TwinFiles& files,
                      const std::vector<std::uint32_t>& records,
                      const std::vector<std::uint64_t>& hung, HungMounts& mounts,
                      std::uint64_t& unreadable);

// The candidates of `runs` whose facts are absent.
std::vector<std::uint32_t> LeftWithoutFacts(const std::vector<TwinRun>& runs,
                                            const TwinFacts& facts);

// The devices of `after` that are not in `before`.
std::vector<std::uint64_t> NewlyHung(const std::vector<std::uint64_t>& after,
                                     const std::vector<std::uint64_t>& before);

ContentSplit SplitByContent(const DirList& dirs, const TwinFiles& files, const TwinFacts& facts,
                            const TwinGroupList& groups, const ContentOptions& options);

}  // namespace cleaner
