#include "cleaner/WatchedReaders.h"

#include <condition_variable>
#include <memory>
#include <system_error>
#include <thread>

namespace cleaner {
namespace {

// What the readers share with the caller: held by each reader, so one left behind still has it.
struct Shared {
  std::mutex mutex;
  std::condition_variable changed;
  HungDevices hung;
  std::atomic<bool> stop{false};
};

struct Reader {
  std::size_t index = 0;
  std::shared_ptr<ReaderLane> lane;
  std::shared_ptr<bool> ended;  // guarded by Shared::mutex
  std::thread thread;
  bool left = false;  // left behind in a call
};

}  // namespace

WatchedOutcome RunWatchedReaders(const std::vector<std::size_t>& starts,
                                 const WatchedReading& reading,
                                 const std::function<void(std::size_t, ReaderContext&)>& read) {
  // A poll point before anything is read, however quickly the readers are done.
  if (reading.tick && !reading.tick(0)) return {true, reading.hungBefore};
  const auto shared = std::make_shared<Shared>();
  for (std::uint64_t device : reading.hungBefore) shared->hung.add(device);
  std::vector<Reader> readers;
  // A reader that cannot be started leaves its part unread.
  auto start = [&](std::size_t index, std::size_t from) {
    Reader r{index, std::make_shared<ReaderLane>(), std::make_shared<bool>(false), {}};
    r.lane->resume.store(from);
    try {
      r.thread = std::thread([shared, lane = r.lane, ended = r.ended, read, index] {
        {
          ScopedCallSlot current(&lane->slot);
          ReaderContext context{*lane, shared->hung, shared->stop};
          read(index, context);
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        *ended = true;
        shared->changed.notify_all();
      });
    } catch (const std::system_error&) {
      return;
    }
    readers.push_back(std::move(r));
  };
  for (std::size_t i = 0; i < starts.size(); ++i) start(i, starts[i]);

  bool stopped = false;
  auto graceEnd = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(shared->mutex);
  for (;;) {
    bool running = false;
    for (const Reader& r : readers) running = running || (!r.left && !*r.ended);
    if (!running) break;
    shared->changed.wait_for(lock, std::chrono::milliseconds(20));
    lock.unlock();
    if (!stopped && reading.tick) {
      std::size_t progress = 0;
      for (const Reader& r : readers)
        if (!r.left) progress += r.lane->resume.load(std::memory_order_relaxed) - starts[r.index];
      if (!reading.tick(progress)) {
        stopped = true;
        shared->stop = true;
        // A reader inside a call on a mount that answers ends it at once: it is waited for.
        graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
      }
    }
    if (!stopped) {
      std::vector<std::pair<std::size_t, std::size_t>> replacements;  // index, from
      for (Reader& r : readers) {
        if (r.left || !r.lane->slot.abandonIfMissed(reading.deadline)) continue;
        r.left = true;
        r.thread.detach();
        shared->hung.add(r.lane->device.load());
        replacements.emplace_back(r.index, r.lane->resume.load());
      }
      for (const auto& [index, from] : replacements) start(index, from);
    } else if (std::chrono::steady_clock::now() >= graceEnd) {
      // Those between calls end at their next one and are waited for.
      for (Reader& r : readers)
        if (!r.left && r.lane->slot.abandon()) {
          r.left = true;
          r.thread.detach();
        }
    }
    lock.lock();
  }
  lock.unlock();
  for (Reader& r : readers)
    if (!r.left && r.thread.joinable()) r.thread.join();
  return {stopped, shared->hung.all()};
}

}  // namespace cleaner
