/*
 * Hands jobs one at a time to a worker thread through a shared Channel and waits for each only up
 * to a deadline. A worker whose job misses the deadline is detached along with its Channel, and
 * the next run starts a new thread and Channel.
 */
#include "cleaner/WatchedThread.h"

#include <system_error>

namespace cleaner {

namespace {
// The slot of the job this thread runs for a WatchedThread, or null.
thread_local CallSlot* runningJob = nullptr;
}  // namespace

// A thread that runs no WatchedThread job gets true without touching any slot.
bool JobGoesOn() { return !runningJob || runningJob->renew(); }

WatchedThread::~WatchedThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->quit = true;
  }
  channel_->changed.notify_all();
  thread_.join();
}

void WatchedThread::serve(const std::shared_ptr<Channel>& channel) {
  std::unique_lock<std::mutex> lock(channel->mutex);
  for (;;) {
    channel->changed.wait(lock, [&] { return channel->job || channel->quit; });
    if (channel->quit) return;
    std::function<void()> job = std::move(channel->job);
    channel->job = nullptr;
    lock.unlock();
    bool inTime = false;
    // When begin fails, the job is not run and inTime stays false, so the thread returns below
    // without setting done.
    if (channel->slot.begin()) {
      runningJob = &channel->slot;
      job();
      runningJob = nullptr;
      inTime = channel->slot.end();
    }
    job = nullptr;  // what it holds goes here, on this thread
    lock.lock();
    if (!inTime) return;  // left behind: nobody waits for it any more
    channel->done = true;
    channel->changed.notify_all();
  }
}

bool WatchedThread::run(std::function<void()> job, const std::function<void()>& whileWaiting) {
  if (!thread_.joinable()) {
    channel_ = std::make_shared<Channel>();
    try {
      thread_ = std::thread([channel = channel_] { serve(channel); });
    } catch (const std::system_error&) {
      channel_ = nullptr;
      return false;
    }
  }
  // The local copy keeps the Channel and its mutex alive after channel_ is cleared below.
  const std::shared_ptr<Channel> channel = channel_;
  std::unique_lock<std::mutex> lock(channel->mutex);
  channel->done = false;
  channel->job = std::move(job);
  channel->changed.notify_all();
  while (!channel->changed.wait_for(lock, std::chrono::milliseconds(20),
                                    [&] { return channel->done; })) {
    lock.unlock();
    if (whileWaiting) whileWaiting();
    // Checked with the mutex released, so whileWaiting and this check never hold up the worker.
    if (channel->slot.abandonIfMissed(deadline_)) {
      thread_.detach();
      channel_ = nullptr;
      return false;
    }
    lock.lock();
  }
  return true;
}

}  // namespace cleaner
