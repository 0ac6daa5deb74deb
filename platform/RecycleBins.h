#pragma once
// Where the desktop keeps a user's deleted files: the places the standard clean empties as
// "the recycle bins". Linux desktops keep one bin per user at the top of each file system
// the user deleted from, under one of two names, and one in the user's home folder for the
// file system that holds it.

#include <string>
#include <vector>

namespace platform {

// The bins of user `uid` at a drive's root, as native paths relative to the root
// ("/"-separated, no leading "/"), in the order they are emptied: ".Trash-<uid>", then
// ".Trash/<uid>" (the shared ".Trash" folder holds one folder per user).
std::vector<std::string> DriveRecycleBins(unsigned uid);

// The bin in the home folder `home` (a native absolute path): "<home>/.local/share/Trash".
// Empty when `home` is empty.
std::string HomeRecycleBin(const std::string& home);

}  // namespace platform
