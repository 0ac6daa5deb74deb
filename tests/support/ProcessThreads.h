#pragma once
// The number of threads a process has now, from /proc: for tests that no worker thread
// outlives the call that started it.

#include <sys/types.h>

#include <filesystem>
#include <string>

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

}  // namespace testsupport
