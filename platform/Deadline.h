#pragma once
// Work that may block on a mount (a network or FUSE file system whose server went away),
// done where it cannot hold this process up: in a child process, which the caller waits for
// no longer than a deadline.
//
// A child, not a thread: a thread blocked in a FUSE request that the server has taken
// cannot be killed, and a process with such a thread cannot end (it stays a zombie that the
// shell or the session waits for). A blocked child pins only itself.

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// Runs `work` in a child process (a copy of this one) and waits up to `limit` for its
// answer. The answer when it came in time; nothing when it did not (the child goes on alone;
// it is reaped by a later call) or no child could be started. Only what the child does to
// files remains: nothing it changes in memory reaches this process. The child runs only
// `work` and then ends at once (_exit): no destructor or exit handler of this process runs
// there.
std::optional<bool> RunInChildWithDeadline(std::chrono::milliseconds limit,
                                           const std::function<bool()>& work);

}  // namespace platform
