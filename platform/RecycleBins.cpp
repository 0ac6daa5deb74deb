/*
 * Builds the names of a user's trash folders: relative names at a drive's root from the numeric
 * user id, and the bin in the data folder from XDG_DATA_HOME or the home folder.
 */
#include "platform/RecycleBins.h"

#include <cstdlib>

namespace platform {

std::vector<std::string> DriveRecycleBins(unsigned uid) {
  return {OwnTrashFolder(uid), std::string(kSharedTrashName) + "/" + SharedTrashUserFolder(uid)};
}

std::string SharedTrashUserFolder(unsigned uid) { return std::to_string(uid); }

std::string OwnTrashFolder(unsigned uid) { return ".Trash-" + std::to_string(uid); }

std::string HomeRecycleBin(const std::string& home) {
  return HomeRecycleBin(home, std::getenv("XDG_DATA_HOME"));
}

std::string HomeRecycleBin(const std::string& home, const char* dataHome) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
  if (dataHome && dataHome[0] == '/') {
    std::string folder = dataHome;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Trailing slashes are dropped, but "/" itself is kept: "/data//" gives "/data/Trash" and "/"
    // gives "/Trash".
    return folder + (folder == "/" ? "" : "/") + "Trash";
  }
  if (home.empty()) return {};
  // "/home/u/" and "/home/u" both give "/home/u/.local/share/Trash".
  return home + (home.back() == '/' ? "" : "/") + ".local/share/Trash";
}

}  // namespace platform
