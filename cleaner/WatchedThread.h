#pragma once
// A thread that does work which may block on a mount, one job at a time, for a caller that
// must not wait longer than a deadline (the delete and move workers, whose window goes on
// answering meanwhile). A job that misses the deadline is left behind with the thread, which
// ends once the job returns, if it ever does; the next job gets a new thread. So a hung
// mount holds at most one thread for each missed job, and the caller never waits on it.
//
// A job may outlive its caller: it must hold what it touches by value or by shared
// ownership.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "cleaner/CallWatch.h"

namespace cleaner {

// For a job of a WatchedThread that goes on step by step for longer than the deadline (a copy,
// piece after piece): the job's deadline counts again from now, so only a step that does not
// end in time (a mount that stopped answering) misses it. False when the job has been left
// behind: it should undo what it began and stop. True on any other thread.
bool JobGoesOn();

class WatchedThread {
 public:
  explicit WatchedThread(std::chrono::milliseconds deadline) : deadline_(deadline) {}
  ~WatchedThread();
  WatchedThread(const WatchedThread&) = delete;
  WatchedThread& operator=(const WatchedThread&) = delete;

  // Runs `job` on the thread and waits for it, calling `whileWaiting` (when set) every few
  // hundredths of a second. True when it ended in time; false when it missed the deadline
  // (it is left behind) or no thread could be started.
  bool run(std::function<void()> job, const std::function<void()>& whileWaiting = {});

 private:
  struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job;  // waiting to be run
    bool done = false;
    bool quit = false;
    CallSlot slot;  // the job as one call
  };
  static void serve(const std::shared_ptr<Channel>& channel);

  std::chrono::milliseconds deadline_;
  std::shared_ptr<Channel> channel_;
  std::thread thread_;
};

}  // namespace cleaner
