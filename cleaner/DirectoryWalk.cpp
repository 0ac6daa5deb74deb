#include "cleaner/DirectoryWalk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "cleaner/DrivePathMap.h"
#include "cleaner/ParallelWalk.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/WalkEntries.h"

namespace cleaner {
namespace {

// Reads the directory open as `fd` (entry `index` of the list) once: returns its
// subdirectory names in listing order and shows its files to the listing and the visitor.
std::vector<std::string> readDirectory(int fd, std::uint32_t index, const WalkOptions& options,
                                       bool fillsBuffer, std::u32string& scratch) {
  std::vector<std::string> names;
  ListedFile file;
  file.dir = index;
  if (options.visitor) options.visitor->directory(index);
  bool readFailed = false;
  const std::uint64_t files = ReadWalkEntries(
      fd, options, fillsBuffer, scratch, file, [&](const char* name) { names.emplace_back(name); },
      [&](const ListedFile& found) { options.listed->push_back(found); },
      [&](const char* name, unsigned char type, const EntryFacts& facts) {
        options.visitor->file(index, name, type, facts);
      },
      readFailed);
  if (readFailed && options.unreadableFolders) ++*options.unreadableFolders;
  if (options.progress) {
    WalkCounts& counts = options.progress->counts;
    ++counts.foldersDone;
    counts.foldersFound += names.size();
    counts.filesFound += files;
  }
  return names;
}

struct Frame {
  std::uint32_t entry;   // index into the list
  std::string realPath;  // of that directory
  FileIdentity identity;
  std::vector<std::string> children;
  std::size_t next = 0;
};

}  // namespace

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

}  // namespace

void CollectDirectories(const std::string& drivePath, const std::string& realRoot, DirList& list,
                        const WalkOptions& options) {
  DirectoryChain chain(options.maxOpen);
  std::string resolved;
  bool unreadable = false;
  const int rootFd = openRoot(realRoot, options, chain, resolved, unreadable);
  WalkRoot root{0, resolved, rootFd, {}, 0, {}, false};
  if (rootFd < 0 || !ReadFolderStatus(rootFd, root.status)) {
    if (unreadable && options.unreadableFolders) ++*options.unreadableFolders;
    return;
  }
  root.identity = root.status.identity;
  // A root in a kept folder (or kept itself) is not even read.
  if (options.keep && options.keep->holdsFolderOrAbove(rootFd)) return;
  root.device =
      options.deviceOf ? options.deviceOf(resolved, root.identity.device) : root.identity.device;
  // Everything the walk reads lies on the root's file system.
  root.fillsBuffer = ListingFillsBuffer(rootFd);

  std::u32string scratch;
  auto stopped = [&] { return options.stopRequested && *options.stopRequested; };
  if (options.pump) options.pump->processMessages();
  if (stopped()) return;
  root.index = list.addRoot(drivePath, resolved, root.identity);
  if (options.progress) ++options.progress->counts.foldersFound;
  if (const int threads = ChooseWalkThreads(options, {resolved}); threads > 1) {
    WalkInParallel(root, threads, list, options);
    return;
  }
  std::vector<Frame> stack;
  stack.push_back({root.index, resolved, root.identity,
                   readDirectory(rootFd, root.index, options, root.fillsBuffer, scratch)});
  if (options.progress)
    options.progress->folderWalked(options.progress->counts, stack.back().realPath);

  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.children.size()) {
      stack.pop_back();
      continue;
    }
    const std::string& name = top.children[top.next++];
    if (options.skipBelowRoot && top.entry == root.index && options.skipBelowRoot(name)) {
      if (options.progress) --options.progress->counts.foldersFound;  // never to be read
      continue;
    }
    std::string childReal = JoinNative(top.realPath, name);
    FolderStatus status;
    bool failed = false;
    const int fd = chain.openChild(top.realPath, top.identity, name, childReal, status, &failed);
    if (fd < 0 || LeftOutByRule(options, root, childReal, status)) {
      if (fd < 0 && failed && !LeftOutByRule(options, root, childReal, status) &&
          options.unreadableFolders)
        ++*options.unreadableFolders;
      if (options.progress) --options.progress->counts.foldersFound;  // never to be read
      continue;
    }

    if (options.pump) options.pump->processMessages();
    if (stopped()) return;
    std::uint32_t index = list.addChild(top.entry, name, status.identity);
    std::vector<std::string> children =
        readDirectory(fd, index, options, root.fillsBuffer, scratch);
    stack.push_back({index, std::move(childReal), status.identity, std::move(children)});
    if (options.progress)
      options.progress->folderWalked(options.progress->counts, stack.back().realPath);
  }
}

}  // namespace cleaner
