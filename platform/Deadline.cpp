#include "platform/Deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Children that missed their deadline, reaped once they have ended.
std::mutex lateMutex;
std::vector<pid_t> lateChildren;

void reapLateChildren() {
  std::lock_guard<std::mutex> lock(lateMutex);
  lateChildren.erase(std::remove_if(lateChildren.begin(), lateChildren.end(),
                                    [](pid_t child) {
                                      const pid_t done = waitpid(child, nullptr, WNOHANG);
                                      return done == child || (done < 0 && errno == ECHILD);
                                    }),
                     lateChildren.end());
}

}  // namespace

std::optional<bool> RunInChildWithDeadline(std::chrono::milliseconds limit,
                                           const std::function<bool()>& work) {
  reapLateChildren();
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return std::nullopt;
  }
  if (child == 0) {
    close(channel[0]);
    char answer = 0;
    try {
      answer = work() ? 1 : 0;
    } catch (...) {
      answer = 0;
    }
    const ssize_t written = write(channel[1], &answer, 1);
    _exit(written == 1 ? 0 : 1);
  }
  close(channel[1]);
  const auto end = std::chrono::steady_clock::now() + limit;
  char answer = 0;
  ssize_t got = -1;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    pollfd ready{channel[0], POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (polled < 0 && errno == EINTR) continue;
    if (polled > 0) {
      do {
        got = read(channel[0], &answer, 1);
      } while (got < 0 && errno == EINTR);
    }
    break;
  }
  close(channel[0]);
  if (got < 0) {
    // Late: the child goes on alone.
    std::lock_guard<std::mutex> lock(lateMutex);
    lateChildren.push_back(child);
    return std::nullopt;
  }
  // It has answered (or died without an answer): it ends at once.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (got != 1) return std::nullopt;
  return answer != 0;
}

}  // namespace platform
