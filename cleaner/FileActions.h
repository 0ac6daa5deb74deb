#pragma once
// The Linux file operations behind the delete and move workers, keeping the Windows rules
// the workers rely on:
//  - read-only means the owner's write bit is clear; deleting or moving a read-only regular
//    file fails until ClearRowReadOnly has given the write bit back;
//  - moving onto an existing name fails and changes nothing;
//  - a move to another file system copies and then deletes, and never leaves two copies or
//    a half copy behind; a source written to while it was copied is kept (Changed); the
//    holes of a sparse file stay holes in the copy.
// Safety rules, because these calls destroy the user's data:
//  - a file is reached only through its row's place in the search's tree (TreeReach.h): no
//    symbolic link is followed on the way and every folder must still be the one the search
//    saw, so a folder swapped for a link or another folder since the search makes the call
//    fail instead of acting elsewhere;
//  - the file must still be the one the search found (device, inode and kind) and a regular
//    file or a symbolic link; a link is deleted or moved as itself and its target is never
//    touched;
//  - in a folder that someone other than the user and root may change, the name is first
//    renamed into the user's private folder on the same mount and checked there
//    (PrivateFolder.h), so a file swapped in after the check is never removed or moved: it
//    goes back, never replacing a name; where no private folder can be had the action fails
//    (NoSafePlace) rather than act by name;
//  - a copy made by a move across file systems is opened without following a link and
//    without blocking, checked on its descriptor before a byte is read, and never carries
//    setuid, setgid or sticky bits; made by root it keeps the source's owner and group,
//    made by anyone else it is the mover's, with the permission bits the umask allows; in a
//    target folder that others may write, the copy is told by its identity, never by its
//    name alone: it is changed through its own handle, only it is put in place or removed,
//    and the source is removed only once the copy itself stands under the new name.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "cleaner/FoundFiles.h"
#include "cleaner/PrivateFolder.h"
#include "cleaner/TreeReach.h"

namespace cleaner {

enum class FileActionError {
  None,
  NotFound,       // the file (or a directory above it) no longer exists
  IsDirectory,    // the path names a directory now
  NotAFile,       // a device, pipe or socket
  ReadOnly,       // a regular file whose owner write bit is clear
  AlreadyExists,  // a move target of that name exists
  BadPath,        // a name that is not one path component
  Changed,        // the file, or a folder on its way, is no longer the one the search found
  NoIdentity,     // the row keeps no identity, so nothing may be done to its file
  NoSafePlace,    // its folder is open to others and no private folder could be had
  NoTrash,        // its file system has no trash that may be used (TrashMove.h)
  NoAnswer,       // its drive did not answer in time (a mount that stopped answering)
  System,         // any other failure; `systemError` holds the errno
};

struct FileActionResult {
  FileActionError error = FileActionError::None;
  int systemError = 0;
  // Changed only: the file found under the row's name, put back under this other name
  // because its own was taken meanwhile, or the private folder's entry it stays in.
  std::string putBackAs;
  bool ok() const { return error == FileActionError::None; }
};

// Acting on the rows of a search; `row` is a row of `table`. Every call reaches the row's folder
// through `reach` (from the search root, no links, every folder's identity checked) and acts
// relative to it only while the file there still has the row's identity (FoundFiles.h): a row
// without identity fails with NoIdentity, a file or folder that changed with Changed, a file or
// folder that is gone with NotFound; nothing is touched in these cases.

enum class RowPresence {
  Present,  // the file is there and is the one the search found
  Gone,     // the file, or a folder on its way, no longer exists
  Unsure,   // anything else (changed, unreadable, no identity): acting on it will fail
};
RowPresence RowFilePresence(TreeReach& reach, const FoundFileTable& table, const FoundFile& row);

// Gives a read-only regular file its owner write bit back. Returns the mode it had when this
// call changed it; nothing when it changed nothing.
std::optional<mode_t> ClearRowReadOnly(TreeReach& reach, const FoundFileTable& table,
                                       const FoundFile& row);
// Puts back a mode that ClearRowReadOnly took away, when the file is still the row's file:
// under its name, or under `putBackAs` when a failed action put it back beside its name
// (FileActionResult::putBackAs).
void RestoreRowMode(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                    mode_t mode, const std::string& putBackAs = {});

struct RowActionOptions {
  // Every check, but not the final unlink or rename.
  bool dryRun = false;
  // With dryRun: a read-only file counts as cleared, as the real run would clear it first.
  bool readOnlyCleared = false;
  // Called in a move to another file system once the data are copied, before the copy is
  // put in place and the source removed. Lets a test change the source at that moment.
  const std::function<void()>* afterCopy = nullptr;
  // Called once the file's identity has been checked in its folder, before anything is
  // renamed, removed or copied. Lets a test swap names at the worst moment.
  const std::function<void()>* afterCheck = nullptr;
  // Called in a move once the file stands in the target under its new name, before it is
  // checked there. Lets a test change the target at that moment.
  const std::function<void()>* afterMove = nullptr;
  // Called while the name is parked in the private folder, before it is checked there.
  const std::function<void()>* whileParked = nullptr;
  // The private folders of the run (PrivateFolder.h); null: the call uses its own.
  PrivateFolders* privateFolders = nullptr;
  // A move to the trash: called once the info file is written, before the file is renamed.
  const std::function<void()>* beforeTrashRename = nullptr;
  // Called in a copy to another file system after each piece is written, before the copy
  // shows that it goes on (JobGoesOn, WatchedThread.h). Lets a test make a copy slow.
  const std::function<void()>* whileCopying = nullptr;
  // Asked after each piece of a copy to another file system; true breaks the copy off: what
  // was written is removed, the file stays, and the result is a System failure ECANCELED.
  std::function<bool()> stopRequested;
};

FileActionResult DeleteRow(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                           const RowActionOptions& options = {});

// Moves the row's file into the folder open as `targetFd` under `newName` (one component),
// never replacing an existing file; across file systems as MoveFileInto. In a dry run
// `targetFd` may be -1 (a folder not made yet).
FileActionResult MoveRowInto(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                             int targetFd, const std::string& newName,
                             const RowActionOptions& options = {});

class TrashFolders;  // TrashMove.h

// Moves the row's file to the trash of its file system (TrashMove.h, one of `trashes`), never
// across file systems: where there is no usable trash, NoTrash and nothing changes. A read-only
// file goes as it is (it is not refused, and its mode is kept for its restore). A dry run
// checks the file and that its trash is usable or could be made, and writes nothing.
FileActionResult TrashRow(TreeReach& reach, const FoundFileTable& table, const FoundFile& row,
                          TrashFolders& trashes, const RowActionOptions& options = {});

}  // namespace cleaner
