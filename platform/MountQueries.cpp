/*
 * Runs each drive query on a detached thread and waits up to the deadline. The per-drive state
 * lives in a State that the thread shares, so the thread can outlive this object. A running flag
 * in the drive's Slot makes further asks fail until the thread clears it. An answer that arrives
 * after the caller gave up is parked under its kind and handed to the next ask.
 */
#include "platform/MountQueries.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace platform {

bool MountQueries::outstanding(char letter) const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  const auto slot = state_->byDrive.find(letter);
  return slot != state_->byDrive.end() && slot->second.running;
}

std::shared_ptr<void> MountQueries::askErased(char letter, int kind,
                                              std::function<std::shared_ptr<void>()> query) {
  // What the caller and the query's thread share about this one query.
  struct Call {
    bool done = false;
    bool abandoned = false;  // the caller stopped waiting: the answer is kept as late
    std::shared_ptr<void> answer;
  };
  const std::shared_ptr<State> state = state_;
  std::unique_lock<std::mutex> lock(state->mutex);
  Slot& slot = state->byDrive[letter];
  // A parked late answer is returned first, without starting a new query.
  if (const auto late = slot.late.find(kind); late != slot.late.end()) {
    std::shared_ptr<void> answer = std::move(late->second);
    slot.late.erase(late);
    return answer;
  }
  if (slot.running) return nullptr;
  slot.running = true;
  auto call = std::make_shared<Call>();
  try {
    std::thread([state, call, letter, kind, query = std::move(query)] {
      std::shared_ptr<void> answer = query();
      std::lock_guard<std::mutex> hold(state->mutex);
      Slot& own = state->byDrive[letter];
      own.running = false;
      if (call->abandoned)
        own.late[kind] = std::move(answer);
      else
        call->answer = std::move(answer);
      call->done = true;
      state->answered.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    slot.running = false;
    return nullptr;
  }
  const auto end = std::chrono::steady_clock::now() + deadline_;
  for (;;) {
    // Each wait lasts at most kWaitingInterval, so whileWaiting_ runs between the steps until the
    // deadline.
    const auto step = std::min<std::chrono::steady_clock::duration>(
        end - std::chrono::steady_clock::now(), kWaitingInterval);
    if (state->answered.wait_for(lock, step, [&] { return call->done; })) break;
    if (std::chrono::steady_clock::now() >= end) {
      // This is set under the lock, so the thread, once done, parks its answer in late.
      call->abandoned = true;
      return nullptr;
    }
    if (whileWaiting_) {
      // The lock is released so the callback can ask again and the thread can post its answer.
      lock.unlock();
      whileWaiting_();
      lock.lock();
    }
  }
  return std::move(call->answer);
}

}  // namespace platform
