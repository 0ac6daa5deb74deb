#pragma once
// Reading threads whose every call keeps a deadline (CallWatch.h), for the phases of a twin
// search that read files after the walk (their size and date, their bytes). The caller's
// thread reads nothing: it ticks (pumps the window, shows progress) and watches the readers'
// calls. A call that misses the deadline marks the device its reader last named as hung; that
// reader is left behind in its call and a new one takes its place, going on from where the
// old one last said it could be resumed. Every reader skips the files of a hung device
// without a call.
//
// A reader whose watched call fails must check CallAbandoned() before it touches anything
// but its own stack and its lane: when abandoned, the caller may be gone.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "cleaner/CallWatch.h"

namespace cleaner {

// What one reader tells its watcher, besides its call slot.
struct ReaderLane {
  CallSlot slot;
  // The device of the files it reads now; a missed call marks it hung. Set before the calls.
  std::atomic<std::uint64_t> device{0};
  // Where a reader put in its place starts: the reader sets it as it goes (a place from
  // which going on again does no harm), and starts from it. Also the progress of the reader.
  std::atomic<std::size_t> resume{0};
};

// The devices found hung, shared by the readers: a few, looked up under a lock only once any
// is there.
class HungDevices {
 public:
  bool holds(std::uint64_t device) const {
    if (count_.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint64_t d : devices_)
      if (d == device) return true;
    return false;
  }
  void add(std::uint64_t device) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::uint64_t d : devices_)
      if (d == device) return;
    devices_.push_back(device);
    count_.store(devices_.size(), std::memory_order_release);
  }
  std::vector<std::uint64_t> all() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return devices_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint64_t> devices_;
  std::atomic<std::size_t> count_{0};
};

struct WatchedReading {
  std::chrono::milliseconds deadline{10000};
  // Called on the caller's thread before the readers start and then every few hundredths of
  // a second with how far the readers have come (the sum of their `resume` past their
  // start); false stops the readers.
  std::function<bool(std::size_t progress)> tick;
  // Devices hung before the readers start (the walk found them so).
  std::vector<std::uint64_t> hungBefore;
};

struct WatchedOutcome {
  bool stopped = false;
  std::vector<std::uint64_t> hung;  // every device hung at the end, those given among them
};

// What a reader is handed: its lane, the hung devices and whether to stop (a reader looks
// at both between its calls).
struct ReaderContext {
  ReaderLane& lane;
  const HungDevices& hung;
  const std::atomic<bool>& stop;
};

// Runs read(i, context) on a thread of its own for each i in [0, count), with lane i's
// `resume` first set to `starts[i]`, and waits as described above. Every reader has ended
// when it returns, but those left behind in a call. A stop ends the readers at their next
// call; one still in a call after a short grace is left behind.
WatchedOutcome RunWatchedReaders(const std::vector<std::size_t>& starts,
                                 const WatchedReading& reading,
                                 const std::function<void(std::size_t, ReaderContext&)>& read);

}  // namespace cleaner
