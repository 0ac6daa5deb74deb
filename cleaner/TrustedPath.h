#pragma once
// OpenTrustedDirectory: opens a folder that the program will empty, fill or search (a folder
// to empty, a move target, the folder a search is asked for) so that nobody else can steer
// it elsewhere. The path is walked from
// "/" one name at a time, each name opened relative to the folder before it with O_NOFOLLOW.
// A name that is a symbolic link is followed only when the link itself belongs to `user` or
// to root (anyone else's link in a shared folder such as /tmp could point anywhere); unless
// the caller drops it, the owner of the final folder is checked on the open handle, so there
// is no gap between the check and the use. The caller then works from the handle only.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "cleaner/UniqueFd.h"

namespace cleaner {

enum class TrustedPathError {
  None,
  NotFound,       // a name on the way does not exist (and `create` was not asked)
  NotADirectory,  // a name on the way, or the end, is no folder
  ForeignLink,    // a symbolic link on the way belongs to someone else
  ForeignOwner,   // the folder belongs to someone else
  TooManyLinks,   // more than 40 links followed
  BadPath,        // empty or not absolute
  System,         // any other failure (no permission, ...); see systemError
};

struct TrustedDirectory {
  UniqueFd fd;            // O_RDONLY | O_DIRECTORY, or O_PATH (see `forReading`)
  std::string resolved;   // the native path reached, without links; no trailing '/'
  struct stat status {};  // of the folder reached
  TrustedPathError error = TrustedPathError::None;
  int systemError = 0;
  bool ok() const { return error == TrustedPathError::None; }
};

struct TrustedPathOptions {
  uid_t user = 0;          // whose links and folder are trusted besides root's
  bool create = false;     // create missing folders on the way (mode 0777 less the umask)
  bool forReading = true;  // a handle to list the folder; otherwise an O_PATH handle
  // The final folder must belong to `user` or root (a folder to empty, a move target). A
  // folder the user names for a search may belong to anyone: only the link rule applies.
  bool checkOwner = true;
};

// Opens the folder at the absolute native path `path` as described above.
TrustedDirectory OpenTrustedDirectory(const std::string& path, const TrustedPathOptions& options);

}  // namespace cleaner
