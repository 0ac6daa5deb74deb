#pragma once
// LinkLeadsToDirectory: whether a symbolic link met by a walk leads to a directory (a walk
// counts such a link as a folder: it is neither listed nor walked). The link's target may lie
// on another mount than the walk, one that stopped answering while the walk's own answers:
// asking there must not hold the walk up, nor make the walk's own mount count as hung.

#include <chrono>
#include <memory>

namespace cleaner {

// Whether the symbolic link `name` in the folder open as `dirFd` leads to a directory. A
// target on the folder's own mount is asked as one of the walk's calls (CallWatch.h), like
// every other call of the walk. A target on another mount is asked on a thread of its own
// (WatchedThread.h) that the calling thread waits for at most its link deadline
// (ScopedLinkDeadline); when it does not answer in time the link counts as leading to a
// directory (so it is left out and never touched), the thread is left behind, and every
// further link off the mount under the same ScopedLinkDeadline counts so at once. A broken
// link leads to no directory.
bool LinkLeadsToDirectory(int dirFd, const char* name);

// Sets the link deadline of the calling thread (see above) while it lives, and keeps the
// thread that asks its links off the mount (and whether one did not answer) until it goes; a
// thread without one waits half of platform::kMountCallDeadline and asks each such link on
// a thread of that call's own. The walk's readers set half the walk's call deadline: the
// wait is one of their calls, given up before the walk would count its own mount as not
// answering, and a stop of the walk leaves the waiting reader behind.
class ScopedLinkDeadline {
 public:
  explicit ScopedLinkDeadline(std::chrono::milliseconds deadline);
  ~ScopedLinkDeadline();
  ScopedLinkDeadline(const ScopedLinkDeadline&) = delete;
  ScopedLinkDeadline& operator=(const ScopedLinkDeadline&) = delete;

  struct OffMount;  // defined where it is used

 private:
  std::unique_ptr<OffMount> own_;
  OffMount* previous_;
};

}  // namespace cleaner
