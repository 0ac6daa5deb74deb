#pragma once
// The Linux file operations behind the delete and move workers, keeping the Windows rules
// the workers rely on:
//  - read-only means the owner's write bit is clear; deleting or moving a read-only regular
//    file fails until ClearReadOnlyAttribute has given the write bit back;
//  - moving onto an existing name fails and changes nothing;
//  - a move to another file system copies and then deletes, and never leaves two copies or
//    a half copy behind.
// Safety rules, because these calls destroy the user's data:
//  - every path is an absolute native path (a row's realPath), never a lower-cased display
//    text;
//  - no symbolic link is followed anywhere on the path: each directory is opened by name
//    relative to its parent with O_NOFOLLOW, so a directory that was swapped for a link
//    since the search makes the call fail instead of acting elsewhere;
//  - the last component must still be a regular file or a symbolic link; a link is deleted
//    or moved as itself and its target is never touched; a directory, device, pipe or socket
//    is refused.

#include <string>

namespace cleaner {

enum class FileActionError {
  None,
  NotFound,       // the file (or a directory above it) no longer exists
  IsDirectory,    // the path names a directory now
  NotAFile,       // a device, pipe or socket
  ReadOnly,       // a regular file whose owner write bit is clear
  AlreadyExists,  // a move target of that name exists
  LinkInPath,     // a directory on the way was replaced by a symbolic link
  BadPath,        // not absolute, or contains "." or ".." components, or ends in "/"
  System,         // any other failure; `systemError` holds the errno
};

struct FileActionResult {
  FileActionError error = FileActionError::None;
  int systemError = 0;
  bool ok() const { return error == FileActionError::None; }
};

// True while the path still names something (a broken link counts). Returns false only when
// the file or a directory above it is gone; a path that cannot be inspected for another
// reason (a link on the way, no permission) counts as existing so that acting on it fails
// and is reported instead of being passed over silently.
bool FileStillExists(const std::string& path);

// The stand-in for setting the attributes to "archive" alone: gives a regular file its
// owner write bit back. Links, directories and other kinds are left alone. Returns true when
// the file is now writable by its owner.
bool ClearReadOnlyAttribute(const std::string& path);

// Deletes the file or the symbolic link itself.
FileActionResult DeleteFileAt(const std::string& path);

// Moves the file or link into `targetDirectory` (native, an existing directory; the user chose
// it, so links on its own path are followed) under the name `newName` (one component).
// Fails with AlreadyExists when that name is taken. Across file systems the file is copied
// under a temporary name, put in place without overwriting, and only then is the source
// removed; when the source cannot be removed the copy is removed again and the move fails.
FileActionResult MoveFileInto(const std::string& path, const std::string& targetDirectory,
                              const std::string& newName);

// Creates the directory and every missing parent (native, absolute). True when it exists as a
// directory afterwards; false for an empty path.
bool CreateFolderWithParents(const std::string& directory);

}  // namespace cleaner
