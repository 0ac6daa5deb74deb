#include "platform/linux/InstanceSocket.h"

#include <sys/stat.h>

namespace platform::native {
namespace {

constexpr char kWindowClass[] = "TMainForm";
constexpr char kWindowTitle[] = "Finwold's Tarnwick95 v4.23";

bool plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// A real folder (no link) of `uid` that no one else may write to.
bool ownRealFolder(const std::string& path, uid_t uid) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == uid &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// `path` without final "/" and "/." (with them, lstat would follow a link at the last name);
// empty when its last name is "..", which names the folder above a link just as well.
std::string lastNameBare(std::string path) {
  for (;;) {
    if (path.size() > 1 && path.back() == '/')
      path.pop_back();
    else if (path.size() > 2 && path.compare(path.size() - 2, 2, "/.") == 0)
      path.erase(path.size() - 2);
    else
      break;
  }
  const bool up =
      path == ".." || (path.size() >= 3 && path.compare(path.size() - 3, 3, "/..") == 0);
  return up ? std::string() : path;
}

}  // namespace

std::string instanceDisplay(const char* x11Display, const char* waylandDisplay,
                            const std::string& platformName) {
  if (x11Display && *x11Display) {
    std::string display = x11Display;
    // "host:display.screen": the screen is a part of the same display.
    const std::size_t colon = display.rfind(':');
    if (colon != std::string::npos) {
      const std::size_t dot = display.find('.', colon);
      if (dot != std::string::npos) display.erase(dot);
    }
    return display;
  }
  if (waylandDisplay && *waylandDisplay) return waylandDisplay;
  return platformName;
}

std::string instanceSocketFolder(const char* runtimeDir, uid_t uid, const std::string& tmpRoot) {
  if (runtimeDir && runtimeDir[0] == '/') {
    const std::string runtime = lastNameBare(runtimeDir);
    if (!runtime.empty() && ownRealFolder(runtime, uid)) return runtime;
  }
  const std::string folder = tmpRoot + "/tarnwick95-" + std::to_string(uid);
  ::mkdir(folder.c_str(), 0700);  // an existing one is vetted below, never changed
  return ownRealFolder(folder, uid) ? folder : std::string();
}

std::string instanceSocketPath(const std::string& folder, const std::string& display, uid_t uid) {
  std::string name = std::string(kWindowClass) + "-" + kWindowTitle;
  for (char& c : name)
    if (!plain(c)) c = '_';
  name += "-" + std::to_string(uid) + "-";
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : display) {
    if (plain(static_cast<char>(c))) {
      name += static_cast<char>(c);
    } else {
      name += '_';
      name += hex[c >> 4];
      name += hex[c & 15];
    }
  }
  return folder + "/" + name;
}

}  // namespace platform::native
