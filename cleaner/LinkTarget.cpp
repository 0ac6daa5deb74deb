#include "cleaner/LinkTarget.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>

#include "cleaner/CallWatch.h"
#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedThread.h"
#include "platform/Platform.h"

namespace cleaner {

// The links that lead off a walk's mount: how long they are waited for, the thread that
// asks them, and whether one of them has not answered.
struct ScopedLinkDeadline::OffMount {
  std::chrono::milliseconds deadline;
  std::unique_ptr<WatchedThread> asker;
  bool missed = false;
};

namespace {

using OffMount = ScopedLinkDeadline::OffMount;

thread_local OffMount* scoped = nullptr;  // the calling thread's ScopedLinkDeadline's

// The link's target, reached without leaving the mount of `dirFd`: 1 a directory, 0 not
// (also a broken link), -1 it lies on another mount, -2 the system has no openat2.
int onThisMount(int dirFd, const char* name) {
  static std::atomic<bool> noOpenat2{false};
  if (noOpenat2.load(std::memory_order_relaxed)) return -2;
  struct open_how how {};
  how.flags = O_PATH | O_CLOEXEC;
  how.resolve = RESOLVE_NO_XDEV;
  const long opened =
      WatchedCall([&] { return ::syscall(SYS_openat2, dirFd, name, &how, sizeof how); }, -1L);
  if (opened < 0) {
    if (errno == ENOSYS) {
      noOpenat2.store(true, std::memory_order_relaxed);
      return -2;
    }
    return errno == EXDEV ? -1 : 0;
  }
  const UniqueFd target(static_cast<int>(opened));
  struct stat st;
  return WatchedCall([&] { return ::fstat(target.get(), &st); }, -1) == 0 && S_ISDIR(st.st_mode);
}

// The link's target on another mount, asked on the thread's asker within the link deadline.
// The wait is one of the calling thread's calls, so that a stop of the walk does not wait
// for it; the link deadline is shorter than the walk's, so it never counts as the walk's own
// mount not answering.
bool offThisMount(int dirFd, const char* name) {
  OffMount once{platform::kMountCallDeadline / 2, nullptr, false};
  OffMount& off = scoped ? *scoped : once;
  if (off.missed) return true;
  const int answer = WatchedCall(
      [&] {
        auto folder = std::make_shared<UniqueFd>(fcntl(dirFd, F_DUPFD_CLOEXEC, 3));
        if (!*folder) return 2;  // cannot be asked apart: as one that did not answer
        auto directory = std::make_shared<bool>(false);
        if (!off.asker) off.asker = std::make_unique<WatchedThread>(off.deadline);
        const bool inTime = off.asker->run([folder, directory, link = std::string(name)] {
          struct stat st;
          *directory = ::fstatat(folder->get(), link.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
        });
        return inTime ? (*directory ? 1 : 0) : 2;
      },
      2);
  if (answer == 2) off.missed = !CallAbandoned();
  return answer != 0;
}

}  // namespace

bool LinkLeadsToDirectory(int dirFd, const char* name) {
  const int here = onThisMount(dirFd, name);
  if (here == -2) {
    struct stat st;
    return WalkStat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
  }
  if (here >= 0 || CallAbandoned()) return here == 1;
  return offThisMount(dirFd, name);
}

ScopedLinkDeadline::ScopedLinkDeadline(std::chrono::milliseconds deadline)
    : own_(std::make_unique<OffMount>(OffMount{deadline, nullptr, false})), previous_(scoped) {
  scoped = own_.get();
}

ScopedLinkDeadline::~ScopedLinkDeadline() { scoped = previous_; }

}  // namespace cleaner
