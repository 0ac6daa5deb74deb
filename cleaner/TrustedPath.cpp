/*
 * Opens a folder by walking its absolute path with a queue of names still to open, starting from a
 * handle on "/". A link's target is put at the front of the queue and resolved from the link's
 * folder, or from "/" again when the target is absolute. `resolved` follows the walk as text, with
 * ".." taking the real parent of the handle reached so far. The owner check and the swap to a
 * readable handle both work on the final handle.
 */
#include "cleaner/TrustedPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

namespace cleaner {
namespace {

// Counted over the whole walk, not per link, and matching TooManyLinks.
constexpr int kMaxLinks = 40;

TrustedDirectory failed(TrustedPathError error, int systemError = 0) {
  TrustedDirectory result;
  result.error = error;
  result.systemError = systemError;
  return result;
}

// The names of `path` in order, in front of those still to walk.
void pushNames(const std::string& path, std::deque<std::string>& names) {
  std::deque<std::string> front;
  std::size_t pos = 0;
  // The bound `pos <= size` lets the last name count when no slash follows it. For example, "a//b"
  // gives "a" then "b".
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    if (slash > pos) front.push_back(path.substr(pos, slash - pos));
    pos = slash + 1;
  }
  names.insert(names.begin(), front.begin(), front.end());
}

bool trusted(uid_t owner, uid_t user) { return owner == user || owner == 0; }

}  // namespace

TrustedDirectory OpenTrustedDirectory(const std::string& path, const TrustedPathOptions& options) {
  if (path.empty() || path[0] != '/') return failed(TrustedPathError::BadPath);
  UniqueFd current(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!current) return failed(TrustedPathError::System, errno);
  std::string resolved;  // "" stands for "/"
  std::deque<std::string> names;
  pushNames(path, names);
  int links = 0;

  while (!names.empty()) {
    const std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      // The real parent of the folder reached so far.
      UniqueFd up(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!up) return failed(TrustedPathError::System, errno);
      current = std::move(up);
      const std::size_t slash = resolved.rfind('/');
      // At "/" the text stays "", since the kernel's ".." of "/" is "/".
      resolved.erase(slash == std::string::npos ? 0 : slash);
      continue;
    }
    // Without O_DIRECTORY, a link is opened as itself so that fstat sees it.
    UniqueFd next(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next && errno == ENOENT && options.create) {
      // EEXIST covers a folder made by someone else in the meantime; the open that follows checks
      // it like any other name.
      if (::mkdirat(current.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
        return failed(TrustedPathError::System, errno);
      next = UniqueFd(::openat(current.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!next)
      return failed(errno == ENOENT ? TrustedPathError::NotFound : TrustedPathError::System, errno);
    struct stat st {};
    if (::fstat(next.get(), &st) != 0) return failed(TrustedPathError::System, errno);
    if (S_ISLNK(st.st_mode)) {
      if (!trusted(st.st_uid, options.user)) return failed(TrustedPathError::ForeignLink);
      if (++links > kMaxLinks) return failed(TrustedPathError::TooManyLinks, ELOOP);
      // Read the link through the handle checked above, not by its name again.
      std::string target(4096, '\0');
      const ssize_t length = ::readlinkat(next.get(), "", target.data(), target.size());
      if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return failed(TrustedPathError::System, length < 0 ? errno : ENAMETOOLONG);
      target.resize(static_cast<std::size_t>(length));
      // A relative target is read from `current`, the folder that holds the link.
      if (target[0] == '/') {
        UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root) return failed(TrustedPathError::System, errno);
        current = std::move(root);
        resolved.clear();
      }
      pushNames(target, names);
      continue;
    }
    // A file or device anywhere on the way, the end included, stops the walk.
    if (!S_ISDIR(st.st_mode)) return failed(TrustedPathError::NotADirectory, ENOTDIR);
    current = std::move(next);
    resolved += "/" + name;
  }

  TrustedDirectory result;
  if (::fstat(current.get(), &result.status) != 0) return failed(TrustedPathError::System, errno);
  // The owner check applies only to the final folder; folders passed on the way may belong to
  // anyone.
  if (options.checkOwner && !trusted(result.status.st_uid, options.user))
    return failed(TrustedPathError::ForeignOwner);
  if (options.forReading) {
    // "." of the checked handle is that very folder.
    UniqueFd readable(::openat(current.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable) return failed(TrustedPathError::System, errno);
    current = std::move(readable);
  }
  result.fd = std::move(current);
  // With no name left after "." and "..", the walk stays at "/".
  result.resolved = resolved.empty() ? "/" : resolved;
  return result;
}

}  // namespace cleaner
