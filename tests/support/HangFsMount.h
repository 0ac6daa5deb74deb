#pragma once
// A mount that stops answering, for tests: the FUSE file system tests/hangfs (its statfs,
// getattr and readdir block while a control file exists), mounted in a forked child inside a
// private mount namespace, so no other test sees it and a killed test leaves none behind.
// Needs root and /dev/fuse; HANGFS_PATH is defined where the helper was built.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

// Exit codes of the child that holds the namespace, besides the body's own.
constexpr int kNoNamespace = 77;  // unshare or making "/" private was refused
constexpr int kNoMount = 78;      // the FUSE file system did not come up
constexpr int kNotEnded = 79;     // the child did not end in time (killed)

// Why a hung-mount test cannot run here; empty when it can.
inline std::string HangFsUnavailable() {
#ifndef HANGFS_PATH
  return "built without libfuse3: no FUSE test file system";
#else
  if (geteuid() != 0) return "mounting a FUSE file system here needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
  return {};
#endif
}

inline bool Mounted(const std::string& folder) {
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);)
    if (line.find(" " + folder + " ") != std::string::npos) return true;
  return false;
}

// Waits up to `limit` for `pid`; its wait status, or -1 after killing it.
inline int WaitOrKill(pid_t pid, std::chrono::seconds limit) {
  int status = 0;
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Forks a child that makes a private mount namespace, mounts hangfs at `mount` (controlled
// by the file `control`) and returns `body`'s result as its exit code; the hang is off until
// the body creates `control`. Afterwards the hang is switched off and the file system ended.
// The child's exit code (kNoNamespace, kNoMount, the body's, or kNotEnded when it did not
// end within `limit` and was killed).
inline int RunWithHangFs(const std::string& mount, const std::string& control,
                         const std::function<int()>& body,
                         std::chrono::seconds limit = std::chrono::seconds(60)) {
#ifndef HANGFS_PATH
  (void)mount, (void)control, (void)body, (void)limit;
  return kNoMount;
#else
  const pid_t child = fork();
  if (child < 0) return kNoNamespace;
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      _exit(kNoNamespace);
    const pid_t server = fork();
    if (server < 0) _exit(kNoMount);
    if (server == 0) {
      execl(HANGFS_PATH, HANGFS_PATH, control.c_str(), mount.c_str(), "-f", nullptr);
      _exit(127);
    }
    for (int i = 0; i < 1000 && !Mounted(mount); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int result = kNoMount;
    if (Mounted(mount)) result = body();
    ::unlink(control.c_str());
    kill(server, SIGTERM);
    WaitOrKill(server, std::chrono::seconds(10));
    umount2(mount.c_str(), MNT_DETACH);
    _exit(result);
  }
  const int status = WaitOrKill(child, limit);
  return WIFEXITED(status) ? WEXITSTATUS(status) : kNotEnded;
#endif
}

// Waits up to 30 s for `condition`: the watchdog of a test that holds a hang until after its
// check. False when the condition never came.
template <class Condition>
bool Within30s(Condition condition) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    if (condition()) return true;
  return false;
}

}  // namespace testsupport
