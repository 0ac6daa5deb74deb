#pragma once
// Where the desktop keeps a user's deleted files: the places the standard clean empties as
// "the recycle bins" and the places a move to the trash puts files (cleaner/TrashMove.h).
// Linux desktops keep one bin per user at the top of each file system the user deleted from,
// under one of two names, and one in the user's data folder for the file system that holds it.

#include <string>
#include <vector>

namespace platform {

// The bins of user `uid` at a drive's root, as native paths relative to the root
// ("/"-separated, no leading "/"), in the order they are emptied: ".Trash-<uid>", then
// ".Trash/<uid>" (the shared ".Trash" folder holds one folder per user; it counts only as a
// sticky real folder).
std::vector<std::string> DriveRecycleBins(unsigned uid);

// The names a move to the trash uses at a mount's top folder: the shared folder of all users
// (".Trash", used only when it is root's, sticky and no link) and, inside it, the user's own
// folder; else the user's own folder beside it (".Trash-<uid>").
inline constexpr const char* kSharedTrashName = ".Trash";
std::string SharedTrashUserFolder(unsigned uid);  // "<uid>"
std::string OwnTrashFolder(unsigned uid);         // ".Trash-<uid>"

// The bin in the user's data folder: "$XDG_DATA_HOME/Trash" when XDG_DATA_HOME is an absolute
// path, else "<home>/.local/share/Trash" (`home` a native absolute path). Empty when neither
// is known.
std::string HomeRecycleBin(const std::string& home);
// The same with the value of XDG_DATA_HOME given (null: not set).
std::string HomeRecycleBin(const std::string& home, const char* dataHome);

}  // namespace platform
