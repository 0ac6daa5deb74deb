#include "cleaner/DirectoryWalk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "cleaner/DrivePathMap.h"

namespace cleaner {
namespace {

// The subdirectory names of an open directory, in listing order.
std::vector<std::string> subdirectoryNames(int fd) {
  std::vector<std::string> names;
  ForEachEntry(fd, [&](const char* name, unsigned char type) {
    if (std::strchr(name, '\\')) return;
    bool isDir = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat st;
      isDir = fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    if (isDir) names.emplace_back(name);
  });
  return names;
}

struct Frame {
  std::size_t entry;  // index into the list
  std::vector<std::string> children;
  std::size_t next = 0;
};

}  // namespace

void CollectDirectories(const std::string& drivePath, const std::string& realRoot, DirList& list,
                        const WalkOptions& options) {
  std::unique_ptr<char, decltype(&free)> resolved(realpath(realRoot.c_str(), nullptr), &free);
  if (!resolved) return;
  DirectoryChain chain(options.maxOpen);
  int rootFd = chain.open(resolved.get());
  if (rootFd < 0) return;

  struct stat st;
  if (fstat(rootFd, &st) != 0) return;
  auto deviceOf = [&](const std::string& path, const struct stat& s) {
    auto dev = static_cast<std::uint64_t>(s.st_dev);
    return options.deviceOf ? options.deviceOf(path, dev) : dev;
  };
  const std::uint64_t rootDevice = deviceOf(resolved.get(), st);

  if (options.pump) options.pump->processMessages();
  list.push_back({drivePath, resolved.get(),
                  {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}});
  std::vector<Frame> stack;
  stack.push_back({list.size() - 1, subdirectoryNames(rootFd)});

  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.children.size()) {
      stack.pop_back();
      continue;
    }
    const std::string& name = top.children[top.next++];
    // Copies: the list may grow below.
    const DirListEntry parent = list[top.entry];
    std::string childReal = JoinNative(parent.realPath, name);
    int fd = chain.openChild(parent.realPath, parent.identity, name, childReal, st);
    if (fd < 0 || deviceOf(childReal, st) != rootDevice) continue;
    if (options.ownedOnly && st.st_uid != options.owner) continue;

    if (options.pump) options.pump->processMessages();
    list.push_back({parent.path + name + "\\", std::move(childReal),
                    {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}});
    std::vector<std::string> children = subdirectoryNames(fd);
    stack.push_back({list.size() - 1, std::move(children)});
  }
}

}  // namespace cleaner
