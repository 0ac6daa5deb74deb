#pragma once
// Work that may block on a mount (a network or FUSE file system whose server went away) or
// on a device, done where it cannot hold this process up: in a child process, which the
// caller waits for no longer than a deadline.
//
// A child, not a thread: a thread blocked in a FUSE request that the server has taken, or in
// a drive that does not answer, cannot be killed, and a process with such a thread cannot
// end (it stays a zombie that the shell or the session waits for). A blocked child pins only
// itself.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// How the caller waits for a child.
struct ChildWait {
  std::chrono::milliseconds limit{1000};
  // Called on the caller's thread about every 50 ms while it waits (a window's message
  // pump). It may start further children.
  std::function<void()> whileWaiting;
  // Not empty: while an earlier child of this name still runs (it missed its deadline or is
  // being waited for), a further call of that name starts nothing and fails at once, so a
  // hung file or device holds at most one process.
  std::string name;
  // A child that misses its deadline is killed with every process it started (its process
  // group); otherwise it goes on alone.
  bool endLate = false;
};

// Runs `work` in a child process (a copy of this one) and waits as `wait` says for the text
// it returns. The text when it came in time; nothing when it did not (the child goes on
// alone or is killed, and is reaped by a later call), when no child could be started, or
// when the name's earlier child still runs. Only what the child does to files and processes
// remains: nothing it changes in memory reaches this process. The child runs only `work`
// and then ends at once (_exit): no destructor or exit handler of this process runs there.
std::optional<std::string> RunInChild(const ChildWait& wait,
                                      const std::function<std::string()>& work);

// The same for work that answers yes or no.
std::optional<bool> RunInChildWithDeadline(std::chrono::milliseconds limit,
                                           const std::function<bool()>& work);

}  // namespace platform
