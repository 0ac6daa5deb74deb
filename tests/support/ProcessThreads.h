#pragma once
// The number of threads a process has now, from /proc: for tests that no worker thread
// outlives the call that started it.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

inline int ThreadsOf(pid_t pid) {
  int n = 0;
  std::error_code error;
  for (auto it =
           std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error);
       it != std::filesystem::directory_iterator(); it.increment(error))
    ++n;
  return n;
}

// The number of threads once joined threads are gone: a thread that has been joined may
// still be listed for a moment (the join returns when the thread has let go of its id, a
// little before the kernel removes it), so this waits up to two seconds for the count to
// come down to `expected`. A thread that really lives on keeps the count above it.
inline int ThreadsAfterJoin(pid_t pid, int expected) {
  int n = ThreadsOf(pid);
  for (int waited = 0; n > expected && waited < 200; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = ThreadsOf(pid);
  }
  return n;
}

}  // namespace testsupport
