#pragma once
// Runs part of a test in a forked child: for a private mount namespace (mounts vanish with the
// child, no parallel test sees them), for acting as an ordinary user, and for a watchdog that
// fails a test instead of letting a blocked call hang the suite.
//
// The child's body returns an empty text when it passed, else what went wrong; a text that
// starts with "SKIP:" skips the test. The parent waits at most `seconds`, then kills the child
// and fails.

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace childrun {

constexpr uid_t kUser = 54321;   // an ordinary user, no entry in the password file needed
constexpr uid_t kOther = 54322;  // another one, the owner of the files under attack

inline std::string RunInChild(const std::function<std::string()>& body, int seconds = 30) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& e) {
      result = std::string("exception: ") + e.what();
    }
    if (!result.empty()) (void)!::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int status = 0;
  bool ended = false;
  for (int tick = 0; tick < seconds * 20; ++tick) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ::close(pipeFds[0]);
    return "the child hung and was killed after " + std::to_string(seconds) + " s";
  }
  std::string result;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeFds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child ended abnormally (status " + std::to_string(status) + ")";
  return result;
}

// In the child: a mount namespace of its own, with "/" private so nothing leaks out.
inline std::string PrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("SKIP: no private mount namespace here: ") + std::strerror(errno);
  return {};
}

inline std::string MountTmpfs(const std::string& at, const std::string& options) {
  if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return std::string("SKIP: mounting tmpfs refused: ") + std::strerror(errno);
  return {};
}

// In the child: from root to `uid` (group the same number), no supplementary groups.
inline std::string BecomeUser(uid_t uid) {
  if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
      ::setresuid(uid, uid, uid) != 0)
    return std::string("cannot become user ") + std::to_string(uid) + ": " + std::strerror(errno);
  return {};
}

}  // namespace childrun

// Runs `body` in a child; fails or skips the test as the child says.
#define EXPECT_CHILD_PASSES(...)                                           \
  do {                                                                     \
    const std::string childResult_ = childrun::RunInChild(__VA_ARGS__);    \
    if (childResult_.rfind("SKIP:", 0) == 0) GTEST_SKIP() << childResult_; \
    EXPECT_EQ(childResult_, "");                                           \
  } while (false)

// Inside a child body: returns the failure text when `condition` does not hold.
#define CHILD_CHECK(condition, what) \
  if (!(condition)) return std::string(what) + " (" #condition ")"

#define CHILD_STEP(step)                          \
  do {                                            \
    const std::string stepResult_ = (step);       \
    if (!stepResult_.empty()) return stepResult_; \
  } while (false)
