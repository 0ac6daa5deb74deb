#include "platform/RecycleBins.h"

namespace platform {

std::vector<std::string> DriveRecycleBins(unsigned uid) {
  const std::string user = std::to_string(uid);
  return {".Trash-" + user, ".Trash/" + user};
}

std::string HomeRecycleBin(const std::string& home) {
  if (home.empty()) return {};
  return home + (home.back() == '/' ? "" : "/") + ".local/share/Trash";
}

}  // namespace platform
