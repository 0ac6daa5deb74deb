#pragma once
// Moving a file to the desktop's trash the way file managers and other trash tools expect, so
// that they show it and can put it back:
//  - a file on the mount of the user's home trash (platform/RecycleBins.h) goes there; a file
//    on any other mount goes to "<top>/.Trash/<uid>" when "<top>/.Trash" is root's, sticky
//    and no link, else to "<top>/.Trash-<uid>" (made 0700); there is never a copy across file
//    systems, so a file whose mount has no usable trash stays where it is;
//  - the folders of the home trash are made only inside a folder of the user's own (or root's):
//    a home that belongs to someone else (a sudo that keeps HOME) gets none, and its mount's
//    files go to the trash at its top instead;
//  - each trash folder and its "files" and "info" folders must be real folders of the user's
//    own, on the file's mount, that no one else may write: anything else is refused and
//    nothing is written through it (a refused ".Trash/<uid>" leaves ".Trash-<uid>");
//  - "info/NAME.trashinfo" is made first, never replacing a file, with the original path
//    (percent-encoded) and the local time of the deletion; then the file is renamed into
//    "files/NAME", never replacing one; a NAME already taken in either folder gets another
//    one, and a failed rename removes the info file again.
// The checks of the file itself (its folder reached again, its identity, the private-folder
// detour in a folder others may write) are FileActions.h's TrashRow; this file holds the trash
// folders and the step that puts one file in.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "cleaner/FileActions.h"
#include "cleaner/UniqueFd.h"

namespace cleaner {

// One trash, opened: its "files" and "info" folders as O_PATH handles. In a look without
// making anything (a dry run), a trash that would have to be made has no handles.
struct TrashPlace {
  UniqueFd files;
  UniqueFd info;
  std::string path;  // the trash folder's native path, for reports
  bool made() const { return files && info; }
};

// The trash folders one run uses, one per mount, each found and opened once.
class TrashFolders {
 public:
  // `homeTrash`: the home trash's native absolute path (platform::HomeRecycleBin); empty when
  // the user has none. `create`: false looks without making any folder (a dry run).
  TrashFolders(std::string homeTrash, bool create);

  // The trash for a file in the folder open as `folderFd`; null when its mount has no usable
  // one (the reason's errno in `error`, 0 when a folder was refused).
  const TrashPlace* forFolder(int folderFd, int& error);

 private:
  std::optional<TrashPlace> homeTrashOn(std::uint64_t mountId, int& error);
  std::optional<TrashPlace> topTrashOn(int folderFd, std::uint64_t mountId, int& error);

  std::string homeTrash_;
  bool create_;
  std::map<std::uint64_t, std::optional<TrashPlace>> byMount_;
  std::map<std::uint64_t, int> errors_;
};

// "Path=" text of an info file: `path` with every byte but letters, digits, "-._~" and "/"
// written as "%XX".
std::string PercentEncodedPath(const std::string& path);

// The whole info file for `originalPath` deleted at `when` (local time).
std::string TrashInfoText(const std::string& originalPath, std::time_t when);

// Puts `name` of `folderFd` (a file checked as `st`) into `trash` under its original leaf
// `leaf` or a free name made from it, recording `originalPath`. `beforeRename` (may be null)
// is called once the info file exists, before the rename: a test seam.
FileActionResult PutIntoTrash(const TrashPlace& trash, int folderFd, const std::string& name,
                              const struct stat& st, const std::string& leaf,
                              const std::string& originalPath,
                              const std::function<void()>* beforeRename);

}  // namespace cleaner
