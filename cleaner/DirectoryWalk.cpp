#include "cleaner/DirectoryWalk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

#include "cleaner/DrivePathMap.h"
#include "cleaner/ParallelWalk.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/WalkEntries.h"

namespace cleaner {
namespace {

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// Reads the directory open as `fd` (entry `index` of the list) once: returns its
// subdirectory names in listing order and shows its files to the listing and the visitor.
std::vector<std::string> readDirectory(int fd, std::uint32_t index, const WalkOptions& options,
                                       bool fillsBuffer, std::u32string& scratch) {
  std::vector<std::string> names;
  ListedFile file;
  file.dir = index;
  if (options.visitor) options.visitor->directory(index);
  const std::uint64_t files = ReadWalkEntries(
      fd, options, fillsBuffer, scratch, file, [&](const char* name) { names.emplace_back(name); },
      [&](const ListedFile& found) { options.listed->push_back(found); },
      [&](const char* name, unsigned char type, const EntryFacts& facts) {
        options.visitor->file(index, name, type, facts);
      });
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

void CollectDirectories(const std::string& drivePath, const std::string& realRoot, DirList& list,
                        const WalkOptions& options) {
  DirectoryChain chain(options.maxOpen);
  std::string resolved;
  int rootFd = -1;
  if (options.trustedRoot) {
    TrustedDirectory root = OpenTrustedDirectory(realRoot, {options.owner, false, true});
    if (!root.ok()) return;
    resolved = root.resolved;
    rootFd = chain.adopt(resolved, root.fd.release());
    const FileIdentity identity = IdentityOf(rootFd);
    if (options.rootIdentity && (identity.device != options.rootIdentity->device ||
                                 identity.inode != options.rootIdentity->inode))
      return;
  } else {
    std::unique_ptr<char, decltype(&free)> real(realpath(realRoot.c_str(), nullptr), &free);
    if (!real) return;
    resolved = real.get();
    rootFd = chain.open(resolved, options.rootIdentity);
  }
  if (rootFd < 0) return;

  struct stat st;
  if (fstat(rootFd, &st) != 0) return;
  auto deviceOf = [&](const std::string& path, const struct stat& s) {
    auto dev = static_cast<std::uint64_t>(s.st_dev);
    return options.deviceOf ? options.deviceOf(path, dev) : dev;
  };
  const std::uint64_t rootDevice = deviceOf(resolved, st);

  // Everything the walk reads lies on the root's file system.
  const bool fillsBuffer = ListingFillsBuffer(rootFd);
  std::u32string scratch;
  auto stopped = [&] { return options.stopRequested && *options.stopRequested; };
  if (options.pump) options.pump->processMessages();
  if (stopped()) return;
  std::uint32_t root = list.addRoot(drivePath, resolved, identityOf(st));
  if (options.progress) ++options.progress->counts.foldersFound;
  if (const int threads = WalkThreads(options.threads); threads > 1) {
    WalkInParallel({root, resolved, rootFd, identityOf(st), rootDevice, fillsBuffer}, threads, list,
                   options);
    return;
  }
  std::vector<Frame> stack;
  stack.push_back(
      {root, resolved, identityOf(st), readDirectory(rootFd, root, options, fillsBuffer, scratch)});
  if (options.progress)
    options.progress->folderWalked(options.progress->counts, stack.back().realPath);

  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.children.size()) {
      stack.pop_back();
      continue;
    }
    const std::string& name = top.children[top.next++];
    if (options.skipBelowRoot && top.entry == root && options.skipBelowRoot(name)) {
      if (options.progress) --options.progress->counts.foldersFound;  // never to be read
      continue;
    }
    std::string childReal = JoinNative(top.realPath, name);
    int fd = chain.openChild(top.realPath, top.identity, name, childReal, st);
    if (fd < 0 || deviceOf(childReal, st) != rootDevice ||
        (options.ownedOnly && st.st_uid != options.owner)) {
      if (options.progress) --options.progress->counts.foldersFound;  // never to be read
      continue;
    }

    if (options.pump) options.pump->processMessages();
    if (stopped()) return;
    std::uint32_t index = list.addChild(top.entry, name, identityOf(st));
    std::vector<std::string> children = readDirectory(fd, index, options, fillsBuffer, scratch);
    stack.push_back({index, std::move(childReal), identityOf(st), std::move(children)});
    if (options.progress)
      options.progress->folderWalked(options.progress->counts, stack.back().realPath);
  }
}

}  // namespace cleaner
