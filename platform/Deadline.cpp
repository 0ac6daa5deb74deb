#include "platform/Deadline.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

namespace platform {
namespace {

constexpr std::chrono::milliseconds kPumpInterval{50};
constexpr char kAnswerMark = 'A';  // first byte of every answer: a child that died wrote none

// Children still running: those being waited for and those that missed their deadline
// (late), which are reaped once they have ended.
struct Running {
  pid_t pid;
  std::string name;
  bool late = false;
};
std::mutex runningMutex;
std::vector<Running> running;

void reapLateChildren() {
  running.erase(std::remove_if(running.begin(), running.end(),
                               [](const Running& child) {
                                 if (!child.late) return false;
                                 const pid_t done = waitpid(child.pid, nullptr, WNOHANG);
                                 return done == child.pid || (done < 0 && errno == ECHILD);
                               }),
                running.end());
}

bool nameBusy(const std::string& name) {
  return !name.empty() && std::any_of(running.begin(), running.end(),
                                      [&](const Running& child) { return child.name == name; });
}

void forget(pid_t child, bool late) {
  std::lock_guard<std::mutex> lock(runningMutex);
  for (auto it = running.begin(); it != running.end(); ++it) {
    if (it->pid != child) continue;
    if (late)
      it->late = true;
    else
      running.erase(it);
    return;
  }
}

// In the child: writes the whole answer, marked, and ends.
[[noreturn]] void answerAndEnd(int channel, const std::string& answer) {
  std::string message(1, kAnswerMark);
  message += answer;
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n = write(channel, message.data() + sent, message.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);
    sent += static_cast<std::size_t>(n);
  }
  _exit(0);
}

}  // namespace

std::optional<std::string> RunInChild(const ChildWait& wait,
                                      const std::function<std::string()>& work) {
  int channel[2];
  pid_t child = -1;
  {
    std::lock_guard<std::mutex> lock(runningMutex);
    reapLateChildren();
    if (nameBusy(wait.name)) return std::nullopt;
    if (pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
    child = fork();
    if (child < 0) {
      close(channel[0]);
      close(channel[1]);
      return std::nullopt;
    }
    if (child == 0) {
      close(channel[0]);
      // Held in a mount, it must not keep the caller's pipes (the parent's standard input,
      // output and error) from ending with the parent.
      const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
      if (nowhere >= 0) {
        for (int fd = 0; fd <= 2; ++fd)
          if (fd != channel[1]) dup2(nowhere, fd);
        if (nowhere > 2) close(nowhere);
      }
      // Its own process group, so that whatever it starts is ended with it.
      if (wait.endLate) setpgid(0, 0);
      std::string answer;
      try {
        answer = work();
      } catch (...) {
        _exit(1);
      }
      answerAndEnd(channel[1], answer);
    }
    running.push_back(Running{child, wait.name});
  }
  close(channel[1]);

  const auto end = std::chrono::steady_clock::now() + wait.limit;
  auto nextPump = std::chrono::steady_clock::now() + kPumpInterval;
  std::string got;
  bool ended = false;  // the child closed its end: it has answered or died
  char buffer[65536];
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    if (wait.whileWaiting && now >= nextPump) {
      wait.whileWaiting();
      nextPump = std::chrono::steady_clock::now() + kPumpInterval;
      continue;
    }
    const auto step =
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(end - now), kPumpInterval);
    pollfd ready{channel[0], POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(std::max<long long>(1, step.count())));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) break;
    if (polled == 0) continue;
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    ended = true;
    break;
  }
  close(channel[0]);
  if (!ended) {
    if (wait.endLate) {
      kill(-child, SIGKILL);
      kill(child, SIGKILL);
    }
    forget(child, true);
    return std::nullopt;
  }
  // It has closed its end by ending: it is gone at once. Only a child that ended normally
  // wrote its whole answer; one killed meanwhile (or failing to write) left part of it.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  forget(child, false);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  if (got.empty() || got[0] != kAnswerMark) return std::nullopt;
  return got.substr(1);
}

std::optional<bool> RunInChildWithDeadline(std::chrono::milliseconds limit,
                                           const std::function<bool()>& work) {
  ChildWait wait;
  wait.limit = limit;
  const std::optional<std::string> answer =
      RunInChild(wait, [&work] { return std::string(work() ? "1" : "0"); });
  if (!answer) return std::nullopt;
  return *answer == "1";
}

}  // namespace platform
