#include "cleaner/ChooserStart.h"

#include <sys/stat.h>

#include <memory>

#include "cleaner/WatchedThread.h"

namespace cleaner {
namespace {

// Whether `path` is a folder (following links, as the chooser will) that answers in time.
bool answeringFolder(platform::Platform& platform, const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // Shared with the job, which a mount that does not answer may keep past this call.
  const auto folder = std::make_shared<bool>(false);
  return WatchedThread(platform.mountCallDeadline)
             .run(
                 [path, folder] {
                   struct stat st;
                   *folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
                 },
                 [&platform] { platform.pump.processMessages(); }) &&
         *folder;
}

}  // namespace

std::string ChooserStart(platform::Platform& platform, const std::string& preferred) {
  if (answeringFolder(platform, preferred)) return preferred;
  if (const std::string home = platform.environment.homeDirectory();
      answeringFolder(platform, home))
    return home;
  return "/";
}

}  // namespace cleaner
