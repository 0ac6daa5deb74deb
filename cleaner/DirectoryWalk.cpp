#include "cleaner/DirectoryWalk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "cleaner/DrivePathMap.h"
#include "cleaner/ParallelWalk.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/UniqueFd.h"

namespace cleaner {

int WalkThreads(int requested) {
  if (requested >= 1 && requested <= 64) return requested;
  cpu_set_t cpus;
  int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return cores < 1 ? 1 : cores > 4 ? 4 : cores;
}

int ChooseWalkThreads(const WalkOptions& options, const std::vector<std::string>& roots) {
  if (options.threads >= 1 && options.threads <= 64) return options.threads;
  if (!options.readers || roots.empty()) return WalkThreads(0);
  int most = 1;
  for (const std::string& root : roots) most = std::max(most, options.readers->readersFor(root));
  return std::min(most, 64);
}

bool LeftOutByRule(const WalkOptions& options, const WalkRoot& root, const std::string& realPath,
                   const FolderStatus& folder) {
  const std::uint64_t device = options.deviceOf ? options.deviceOf(realPath, folder.identity.device)
                                                : folder.identity.device;
  return device != root.device || InAnotherMount(root.status, folder) ||
         (options.ownedOnly && folder.owner != options.owner);
}

namespace {

// Opens the root of a walk into `chain`: under the link rule with `trustedRoot`, otherwise
// resolved as it stands. Fills `resolved`; -1 when it cannot be opened or is not the
// expected folder. `unreadable` tells whether it failed for want of permission or the like
// rather than by a rule or because it is missing.
int openRoot(const std::string& realRoot, const WalkOptions& options, DirectoryChain& chain,
             std::string& resolved, bool& unreadable) {
  unreadable = false;
  if (options.trustedRoot) {
    TrustedDirectory root =
        OpenTrustedDirectory(realRoot, {options.owner, false, true, options.ownedOnly});
    if (!root.ok()) {
      unreadable = root.error == TrustedPathError::System && root.systemError != ENOENT;
      return -1;
    }
    resolved = root.resolved;
    const int fd = chain.adopt(resolved, root.fd.release());
    const FileIdentity identity = IdentityOf(fd);
    if (options.rootIdentity && (identity.device != options.rootIdentity->device ||
                                 identity.inode != options.rootIdentity->inode))
      return -1;
    return fd;
  }
  std::unique_ptr<char, decltype(&free)> real(realpath(realRoot.c_str(), nullptr), &free);
  if (!real) {
    unreadable = errno != ENOENT && errno != ENOTDIR && errno != ELOOP && errno != EINVAL;
    return -1;
  }
  resolved = real.get();
  errno = 0;  // a root that is another folder now leaves it unchanged
  const int fd = chain.open(resolved, options.rootIdentity);
  if (fd < 0) unreadable = errno == EACCES || errno == EPERM || errno == EIO;
  return fd;
}

// The root of a walk as a thread of its own opens it, with everything it needs copied in, so
// that a root on a hung mount can be left behind with it.
struct OpenedRoot {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;  // guarded by mutex
  // The whole opening is one watched call: its inner calls are not watched one by one.
  CallSlot slot;
  // The inputs: the root and the root's part of the options (see openRootAway).
  std::string realRoot;
  WalkOptions options;
  std::optional<FileIdentity> rootIdentity;
  // The outputs, valid once finished.
  int fd = -1;  // owned here until taken
  bool unreadable = false;
  bool kept = false;  // the root lies in a kept folder
  std::string resolved;
  FolderStatus status;
  bool fillsBuffer = false;

  ~OpenedRoot() {
    if (fd >= 0) ::close(fd);
  }
};

void openRootHere(OpenedRoot& job) {
  DirectoryChain chain(2);
  const int fd = openRoot(job.realRoot, job.options, chain, job.resolved, job.unreadable);
  if (fd < 0 || !ReadFolderStatus(fd, job.status)) return;
  if (job.options.keep && job.options.keep->holdsFolderOrAbove(fd)) {
    job.kept = true;
    return;
  }
  job.fillsBuffer = ListingFillsBuffer(fd);
  // The chain's descriptor goes with the chain: the walk gets one of its own, at the start.
  job.fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (job.fd >= 0) lseek(job.fd, 0, SEEK_SET);
}

enum class RootWait { Opened, Missed, Stopped };

// Opens the root on a thread of its own, which as a whole keeps the walk's deadline; the
// caller pumps messages meanwhile and names the root to the progress once it has waited
// long. Missed: the root did not answer in time; Stopped: a stop came first. In both the
// thread may be left behind (it closes what it opened itself).
RootWait openRootAway(const std::string& drivePath, const std::string& realRoot,
                      const WalkOptions& options, std::shared_ptr<OpenedRoot>& job) {
  job = std::make_shared<OpenedRoot>();
  job->realRoot = realRoot;
  job->options.trustedRoot = options.trustedRoot;
  job->options.owner = options.owner;
  job->options.ownedOnly = options.ownedOnly;
  job->options.keep = options.keep;
  if (options.rootIdentity) {
    job->rootIdentity = *options.rootIdentity;
    job->options.rootIdentity = &*job->rootIdentity;
  }
  std::thread opener([job] {
    if (job->slot.begin()) {
      openRootHere(*job);
      job->slot.end();
    }
    std::lock_guard<std::mutex> lock(job->mutex);
    job->finished = true;
    job->done.notify_all();
  });

  const auto start = std::chrono::steady_clock::now();
  bool named = false, stopped = false, missed = false;
  std::unique_lock<std::mutex> lock(job->mutex);
  while (!job->done.wait_for(lock, std::chrono::milliseconds(20), [&] { return job->finished; })) {
    lock.unlock();
    if (!stopped && !missed) {
      if (options.pump) options.pump->processMessages();
      stopped = options.stopRequested && *options.stopRequested;
      missed = !stopped && job->slot.missed(options.callDeadline);
      // Left behind inside its call; otherwise it has just ended (or not begun) and ends now.
      if ((stopped || missed) && job->slot.abandon()) {
        opener.detach();
        break;
      }
      missed = false;
      if (!named && options.progress &&
          std::chrono::steady_clock::now() - start >= options.nameWaitAfter) {
        named = true;
        options.progress->waitingFor(drivePath, realRoot);
      }
    }
    lock.lock();
  }
  if (lock.owns_lock()) lock.unlock();
  if (opener.joinable()) opener.join();
  if (named) options.progress->waitingFor({}, {});
  return stopped ? RootWait::Stopped : missed ? RootWait::Missed : RootWait::Opened;
}

}  // namespace

void CollectDirectories(const std::string& drivePath, const std::string& realRoot, DirList& list,
                        const WalkOptions& options) {
  auto countUnreadable = [&] {
    if (options.unreadableFolders) ++*options.unreadableFolders;
  };
  const std::shared_ptr<HungMounts> hung =
      options.hung ? options.hung : std::make_shared<HungMounts>();
  if (hung->holds(realRoot)) return countUnreadable();
  std::shared_ptr<OpenedRoot> job;
  switch (openRootAway(drivePath, realRoot, options, job)) {
    case RootWait::Stopped:
      return;
    case RootWait::Missed:
      hung->markRoot(realRoot);
      return countUnreadable();
    case RootWait::Opened:
      break;
  }
  if (job->fd < 0) {
    if (job->unreadable && !job->kept) countUnreadable();
    return;
  }
  const UniqueFd rootFd(std::exchange(job->fd, -1));
  WalkRoot root{0, job->resolved, rootFd.get(),    job->status.identity,
                0, job->status,   job->fillsBuffer};
  if (hung->device(root.identity.device)) return countUnreadable();
  root.device = options.deviceOf ? options.deviceOf(job->resolved, root.identity.device)
                                 : root.identity.device;

  if (options.pump) options.pump->processMessages();
  if (options.stopRequested && *options.stopRequested) return;
  root.index = list.addRoot(drivePath, job->resolved, root.identity);
  if (options.progress) ++options.progress->counts.foldersFound;
  WalkOptions walk = options;
  walk.hung = hung;
  WalkInParallel(root, ChooseWalkThreads(options, {job->resolved}), list, walk);
  // The root's paths too, so that what a search does after its walks leaves them alone.
  if (hung->device(root.identity.device)) {
    hung->markRoot(realRoot);
    hung->markRoot(job->resolved);
  }
}

}  // namespace cleaner
