#pragma once
// Calls that may block on a mount (a network or FUSE file system whose server went away)
// run on a thread of their own, and the caller waits for them no longer than a deadline.
// A call that misses it is left to finish alone: its thread is detached, so it must own (or
// share through a std::shared_ptr) everything it touches.

#include <chrono>
#include <functional>

namespace platform {

// Runs `work` on a new thread and waits up to `limit` for it to return. True when it
// returned in time (its effects are then visible to the caller); false when not, and the
// thread goes on alone. False without running it when no thread can be started.
bool RunWithDeadline(std::chrono::milliseconds limit, std::function<void()> work);

}  // namespace platform
