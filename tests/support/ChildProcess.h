#pragma once
// Runs a part of a test in a child process that answers yes or no (ChildRun.h has the form
// with a watchdog and a failure text): as another (bare) user, or in a mount namespace
// of its own, so that a mount made there is seen by nobody else and goes with the child.
// The child's answer is its exit status; assertions inside it would not reach the test.

#include <sys/mount.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ChildRun.h"

namespace testsupport {

// What a child process answered.
enum class ChildAnswer { Yes, No, Refused };

// Waits for `pid` and reads its answer: exit 0 yes, 77 refused (what it needed was not
// allowed here), anything else no.
inline ChildAnswer WaitForAnswer(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return ChildAnswer::No;
  if (WEXITSTATUS(status) == 0) return ChildAnswer::Yes;
  return WEXITSTATUS(status) == 77 ? ChildAnswer::Refused : ChildAnswer::No;
}

// Runs `body` (returning bool) in a child process as the bare user `uid` (its group the
// same number, no other groups), as `setpriv --reuid --regid --clear-groups` would.
template <class Body>
ChildAnswer AsUser(uid_t uid, Body&& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!childrun::BecomeUser(uid).empty()) _exit(77);
    _exit(body() ? 0 : 1);
  }
  return WaitForAnswer(pid);
}

// Runs `body` (returning bool) in a child process with a private mount namespace in which
// every mount is private, so what `body` mounts stays there. Refused where the system does
// not allow a namespace of its own.
template <class Body>
ChildAnswer InPrivateMounts(Body&& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!childrun::PrivateMounts().empty()) _exit(77);
    _exit(body() ? 0 : 1);
  }
  return WaitForAnswer(pid);
}

// Bind-mounts `from` on `onto` (inside InPrivateMounts only); false when refused.
inline bool BindMount(const char* from, const char* onto) {
  return mount(from, onto, nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace testsupport
