#include "cleaner/SubDirRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>

#include "cleaner/DirectoryChain.h"
#include "cleaner/WatchedThread.h"

namespace cleaner {
namespace {

// Checks `dir` through its parent's descriptor and removes it when it is still the empty
// folder of the search: the name is checked and removed in the same directory.
bool removeOne(DirectoryChain& chain, const SubDirToRemove& dir, uid_t me) {
  const std::string& path = dir.realPath;
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return false;
  const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  const int parentFd = chain.open(parent);
  if (parentFd < 0) return false;
  struct stat st;
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != me ||
      static_cast<std::uint64_t>(st.st_dev) != dir.device ||
      static_cast<std::uint64_t>(st.st_ino) != dir.inode)
    return false;
  return unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

int RemoveEmptySubDirs(std::vector<SubDirToRemove> dirs, const SubDirWait& wait) {
  // A directory sorts after every directory above it, so removing from the last entry to the
  // first takes children before their parents.
  std::sort(dirs.begin(), dirs.end(), [](const SubDirToRemove& a, const SubDirToRemove& b) {
    return a.realPath < b.realPath;
  });
  const uid_t me = geteuid();
  WatchedThread remover(wait.deadline);
  // The chain goes with a thread left behind; the next folder gets a new one.
  auto chain = std::make_shared<DirectoryChain>();
  std::set<std::uint64_t> hungDevices;
  int removed = 0;
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    if (hungDevices.count(it->device) ||
        (wait.hung && (wait.hung->device(it->device) || wait.hung->holds(it->realPath))))
      continue;
    const auto done = std::make_shared<bool>(false);
    if (remover.run([chain, dir = *it, me, done] { *done = removeOne(*chain, dir, me); },
                    wait.whileWaiting)) {
      removed += *done ? 1 : 0;
    } else {
      hungDevices.insert(it->device);
      chain = std::make_shared<DirectoryChain>();
    }
  }
  return removed;
}

}  // namespace cleaner
