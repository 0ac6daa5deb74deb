#pragma once
// Deadlines on the single system calls of a thread that may block on a mount (a network or
// FUSE file system whose server has gone away), without a thread or process per call.
//
// Each such thread owns a CallSlot. Before a call that may block it stamps the slot with the
// time (begin), after it clears the stamp (end). Whoever watches the thread (the walk's
// caller, the file workers' caller) looks at the stamp now and then: a call older than its
// deadline has missed it. Nothing can end a thread blocked in such a call, so the watcher
// abandons it instead: after an abandoned call the thread makes no further call and touches
// nothing but its own stack and what it holds by shared ownership, and ends once the call
// returns (if it ever does). Abandoning and the thread's end of a call are one atomic
// exchange, so either the watcher sees the thread between calls (and may wait for it) or the
// thread sees that it was abandoned; so is the start of a call. Calls of one slot never
// nest.
//
// WatchedCall and WalkStat guard a call with the slot of the calling thread (set by
// ScopedCallSlot); on a thread without one they make the plain call.

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

namespace cleaner {

class CallSlot {
 public:
  // False when the slot is abandoned: make no call. One exchange, so an abandon between a
  // look and a stamp cannot be overwritten; and a release, so the watcher that abandons the
  // call also sees everything the thread did before it (and may free it).
  bool begin() {
    std::int64_t idle = kIdle;
    return since_.compare_exchange_strong(idle, Now(), std::memory_order_acq_rel,
                                          std::memory_order_acquire);
  }
  // False when the slot was abandoned during the call: drop its result and leave.
  bool end() {
    if (since_.exchange(kIdle, std::memory_order_acq_rel) != kAbandoned) return true;
    since_.store(kAbandoned, std::memory_order_relaxed);
    return false;
  }
  bool abandoned() const { return since_.load(std::memory_order_acquire) == kAbandoned; }
  // For a long call that makes progress step by step: it counts as begun now. False when the
  // slot was abandoned (or is between calls).
  bool renew() {
    std::int64_t since = since_.load(std::memory_order_relaxed);
    while (since > 0)
      if (since_.compare_exchange_weak(since, Now(), std::memory_order_acq_rel)) return true;
    return false;
  }
  // Whether the thread is inside a call now (the watcher's side).
  bool inCall() const { return since_.load(std::memory_order_acquire) > 0; }

  // The watcher's side. Whether the current call started more than `deadline` ago.
  bool missed(std::chrono::nanoseconds deadline) const {
    const std::int64_t since = since_.load(std::memory_order_relaxed);
    return since > 0 && Now() - since > deadline.count();
  }
  // Abandons the slot when its current call has missed `deadline`; true then. Otherwise it
  // leaves the slot as it is.
  bool abandonIfMissed(std::chrono::nanoseconds deadline) {
    std::int64_t since = since_.load(std::memory_order_relaxed);
    if (since <= 0 || Now() - since <= deadline.count()) return false;
    return since_.compare_exchange_strong(since, kAbandoned, std::memory_order_acq_rel);
  }
  // Abandons the slot. True when the thread was inside a call then: it is left behind and
  // must not be waited for. False when it was between calls: it will fail its next begin()
  // and can be waited for.
  bool abandon() {
    std::int64_t seen = since_.load(std::memory_order_relaxed);
    while (seen != kAbandoned &&
           !since_.compare_exchange_weak(seen, kAbandoned, std::memory_order_acq_rel)) {
    }
    return seen > 0;
  }

 private:
  static constexpr std::int64_t kIdle = 0;
  static constexpr std::int64_t kAbandoned = -1;
  static std::int64_t Now() {
    // Never 0 or negative: a stamp is always told from the two marks.
    return std::chrono::steady_clock::now().time_since_epoch().count() | 1;
  }
  std::atomic<std::int64_t> since_{kIdle};
};

// The slot of the calling thread, or null.
CallSlot* CurrentCallSlot();

// Makes `slot` the calling thread's slot while it lives.
class ScopedCallSlot {
 public:
  explicit ScopedCallSlot(CallSlot* slot);
  ~ScopedCallSlot();
  ScopedCallSlot(const ScopedCallSlot&) = delete;
  ScopedCallSlot& operator=(const ScopedCallSlot&) = delete;

 private:
  CallSlot* previous_;
};

// Whether the calling thread has been abandoned (false without a slot).
inline bool CallAbandoned() {
  const CallSlot* slot = CurrentCallSlot();
  return slot && slot->abandoned();
}

// Makes `call` under the calling thread's slot. When the slot is abandoned, before or during
// the call, gives `failed` with errno ENOENT, as if the entry asked about were gone, so that
// every caller drops it at once and goes no further.
template <class Call, class Result>
Result WatchedCall(Call&& call, Result failed) {
  CallSlot* slot = CurrentCallSlot();
  if (!slot) return call();
  if (!slot->begin()) {
    errno = ENOENT;
    return failed;
  }
  const Result result = call();
  const int error = errno;
  if (!slot->end()) {
    errno = ENOENT;
    return failed;
  }
  errno = error;
  return result;
}

// The mounts a search found hung: the first call that missed its deadline marks its mount
// (by device; by the root's path where the root itself did not answer) for the rest of the
// search, so no further call is made there. Used on the searching thread only.
class HungMounts {
 public:
  void markDevice(std::uint64_t device) { devices_.insert(device); }
  void markRoot(const std::string& path) { roots_.insert(path); }
  bool device(std::uint64_t device) const { return devices_.count(device) != 0; }
  // Whether `path` is a marked root or lies below one.
  bool holds(const std::string& path) const {
    for (const std::string& root : roots_)
      if (path.compare(0, root.size(), root) == 0 &&
          (path.size() == root.size() || path[root.size()] == '/' || root == "/"))
        return true;
    return false;
  }
  bool empty() const { return devices_.empty() && roots_.empty(); }

 private:
  std::set<std::uint64_t> devices_;
  std::set<std::string> roots_;
};

// fstatat under the calling thread's slot (see WatchedCall): what the walk and its visitors
// ask of an entry.
inline int WalkStat(int dirFd, const char* name, struct stat* st, int flags) {
  return WatchedCall([&] { return ::fstatat(dirFd, name, st, flags); }, -1);
}

}  // namespace cleaner
