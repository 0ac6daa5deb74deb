/*
 * Reaches a folder stored in a DirList by opening one name at a time from its tree's root, with
 * O_PATH and O_NOFOLLOW, and every open goes through WatchedCall. The folders opened last stay on
 * a stack, each below the one before it. A call cuts the stack back to the deepest folder that
 * lies on the new chain and opens only the names below it. Any failure empties the whole stack, so
 * the next call starts again from "/".
 */
#include "cleaner/TreeReach.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "cleaner/CallWatch.h"

namespace cleaner {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

TreeReach::Outcome outcomeOfErrno(int error) {
  // A name that vanished is Gone; other errors, such as EACCES, are Failed.
  if (error == ENOENT) return TreeReach::Outcome::Gone;
  // A link (ELOOP) or something else than a folder (ENOTDIR) stands under the name now.
  if (error == ELOOP || error == ENOTDIR) return TreeReach::Outcome::Changed;
  return TreeReach::Outcome::Failed;
}

bool isFolder(int fd, const FileIdentity& expected) {
  struct stat st {};
  return WatchedCall([&] { return ::fstat(fd, &st); }, -1) == 0 && S_ISDIR(st.st_mode) &&
         static_cast<std::uint64_t>(st.st_dev) == expected.device &&
         static_cast<std::uint64_t>(st.st_ino) == expected.inode;
}

}  // namespace

TreeReach::TreeReach(std::size_t maxOpen) : maxOpen_(maxOpen < 2 ? 2 : maxOpen) {}

TreeReach::Result TreeReach::fail(Outcome outcome, int systemError) {
  held_.clear();
  return {-1, outcome, systemError};
}

void TreeReach::hold(std::uint32_t index, std::uint32_t depth, UniqueFd fd) {
  // When the stack is full its shallowest folder is dropped, so the deeper ones it still holds
  // remain usable.
  if (held_.size() == maxOpen_) held_.erase(held_.begin());
  held_.push_back({index, depth, std::move(fd)});
}

TreeReach::Result TreeReach::open(const std::shared_ptr<const DirList>& tree, std::uint32_t dir) {
  // Held indices belong to the old tree's numbering, so they are all dropped.
  if (tree != tree_) {
    held_.clear();
    tree_ = tree;
  }
  // The folders from the root down to `dir`.
  std::vector<std::uint32_t> chain;
  for (std::uint32_t i = dir;; i = tree->parent(i)) {
    chain.push_back(i);
    if (tree->isRoot(i)) break;
  }
  std::reverse(chain.begin(), chain.end());

  // Start from the deepest folder still held that lies on the way.
  while (!held_.empty() &&
         !(held_.back().depth < chain.size() && chain[held_.back().depth] == held_.back().index))
    held_.pop_back();

  if (held_.empty()) {
    // The root, from "/" one name at a time.
    const std::string_view rootPath = tree->name(chain[0]);
    if (rootPath.empty() || rootPath[0] != '/') return fail(Outcome::Failed, EINVAL);
    UniqueFd fd(WatchedCall([] { return ::open("/", kFolderFlags); }, -1));
    if (!fd) return fail(Outcome::Failed, errno);
    std::size_t pos = 1;
    while (pos < rootPath.size()) {
      std::size_t slash = rootPath.find('/', pos);
      if (slash == std::string_view::npos) slash = rootPath.size();
      const std::string name(rootPath.substr(pos, slash - pos));
      pos = slash + 1;
      // Doubled or trailing slashes give empty names, which are skipped.
      if (name.empty()) continue;
      UniqueFd next(
          WatchedCall([&] { return ::openat(fd.get(), name.c_str(), kFolderFlags); }, -1));
      if (!next) return fail(outcomeOfErrno(errno), errno);
      fd = std::move(next);
    }
    // Of the names on the root's own path, only the last folder is checked against the stored
    // identity.
    if (!isFolder(fd.get(), tree->identity(chain[0]))) return fail(Outcome::Changed, 0);
    hold(chain[0], 0, std::move(fd));
  }

  for (std::size_t depth = held_.back().depth + 1; depth < chain.size(); ++depth) {
    const std::uint32_t index = chain[depth];
    const std::string name(tree->name(index));
    UniqueFd next(WatchedCall(
        [&] { return ::openat(held_.back().fd.get(), name.c_str(), kFolderFlags); }, -1));
    if (!next) return fail(outcomeOfErrno(errno), errno);
    if (!isFolder(next.get(), tree->identity(index))) return fail(Outcome::Changed, 0);
    hold(index, static_cast<std::uint32_t>(depth), std::move(next));
  }
  // The descriptor stays owned by the stack, so the caller must not close it.
  return {held_.back().fd.get(), Outcome::Reached, 0};
}

}  // namespace cleaner
