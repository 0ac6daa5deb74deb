#include "cleaner/SubDirRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cleaner/DirectoryChain.h"

namespace cleaner {

int RemoveEmptySubDirs(std::vector<SubDirToRemove> dirs) {
  // A directory sorts after every directory above it, so removing from the last entry to the
  // first takes children before their parents.
  std::sort(dirs.begin(), dirs.end(), [](const SubDirToRemove& a, const SubDirToRemove& b) {
    return a.realPath < b.realPath;
  });
  const uid_t me = geteuid();
  DirectoryChain chain;
  int removed = 0;
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    const std::string& path = it->realPath;
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) continue;
    std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string name = path.substr(slash + 1);
    // Through the parent's descriptor: the name is checked and removed in the same directory.
    int parentFd = chain.open(parent);
    if (parentFd < 0) continue;
    struct stat st;
    if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != me ||
        static_cast<std::uint64_t>(st.st_dev) != it->device ||
        static_cast<std::uint64_t>(st.st_ino) != it->inode)
      continue;
    if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
  }
  return removed;
}

}  // namespace cleaner
