#pragma once
// ReaderGrowth: how many readers a walk or a fact read keeps busy when the number is chosen
// from the storage (DirectoryReaders.h). That number suits a cold disk, whose readers mostly
// wait for it; where everything is in memory already the work is the processor's, and more
// readers than cores only cost memory (each reads ahead and keeps its buffers) without going
// faster. So, on a local file system whose reads from its disk the process's I/O counters
// show (/proc/self/io), the readers start as many as the cores and double, up to the chosen
// number, each time the process is seen reading from a block device in two looks a few
// milliseconds apart, one after the other (a single burst, such as the program's own pages
// read in, does not count), or whenever a reader's single call has waited for its storage
// (ReaderGrowth::kSlowCall; the block counters do not show every disk). Elsewhere
// (network and FUSE file systems, or without /proc) they start whole, as chosen.
//
// Used by the walk (ParallelWalk.cpp); the twin search's fact reads then use as many readers
// as the walk ended with (TwinSearch.cpp).

#include <chrono>
#include <cstdint>

namespace cleaner {

// The bytes this process has had read from block devices so far, or false where that
// cannot be told.
using StorageReads = bool (*)(std::uint64_t& bytes);
bool ProcessStorageReads(std::uint64_t& bytes);

class ReaderGrowth {
 public:
  // Growth up to `most` readers (at least 1), from the cores, when `watch` is set and
  // `reads` answers; otherwise all `most` from the start.
  ReaderGrowth(int most, bool watch, StorageReads reads = ProcessStorageReads);

  // The readers to start with.
  int initial() const { return initial_; }

  // A single call (open, listing, stat) that takes this long has waited for its storage:
  // from memory, each takes microseconds, and even on a machine busy with other work a
  // call is seldom held that long.
  static constexpr std::chrono::milliseconds kSlowCall{50};

  // The coordinating thread, now and then while the readers work, with `running` readers
  // started: how many more to start now (0, or as many as run, within `most`). Looks at
  // most every few milliseconds; grows when `waited` (a reader's call has taken kSlowCall
  // or longer) or when the last two looks each saw the disk read.
  int more(int running, bool waited = false);

 private:
  int most_;
  int initial_;
  StorageReads reads_;
  std::uint64_t readBytes_ = 0;
  bool wasReading_ = false;  // the last look saw the disk read
  std::chrono::steady_clock::time_point lastLook_{};
};

}  // namespace cleaner
