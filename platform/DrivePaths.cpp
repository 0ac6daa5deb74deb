/*
 * Translates between drive-letter paths and native paths, using the root that platform::Drives
 * gives each letter. A DrivePathMap reads all 26 roots once when it is built. toNative places the
 * names after "X:\" below a root. toDrivePath picks the drive whose root is the longest prefix
 * ending at a name boundary, then rewrites the rest with "\". toWindowsPath builds a fresh map on
 * each call.
 */
#include "platform/DrivePaths.h"

#include "platform/AsciiCase.h"

namespace platform {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// True when `root` is `path` or a directory above it.
bool holds(const std::string& root, const std::string& path) {
  // The root "/" holds every absolute path; the general test below would wrongly ask for a "/"
  // after the root's own.
  if (root == "/") return !path.empty() && path[0] == '/';
  // The match must end at a name boundary: root "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// The native path of `rest` (names separated by "\" or "/") below `base`.
std::string below(const std::string& base, const std::string& rest) {
  // Starting empty under "/" keeps a doubled slash out of the result; base "/mnt/c" with rest
  // "a\\b\" traces to "/mnt/c/a/b".
  std::string result = base == "/" ? std::string() : base;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t stop = start;
    while (stop < rest.size() && !isSeparator(rest[stop])) ++stop;
    // Empty names from doubled, leading or trailing separators add nothing.
    if (stop > start) result.append("/").append(rest, start, stop - start);
    start = stop + 1;
  }
  // Empty only when the base is "/" and no names follow, so the answer is the root itself.
  return result.empty() ? std::string("/") : result;
}

// A letter's root as the drive layer gives it, without a trailing "/"; empty when unmapped.
std::string rootOf(Drives& drives, char letter) {
  std::string root = drives.rootDirectory(letter);
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // A root that is not absolute counts as unmapped.
  return !root.empty() && root[0] == '/' ? root : std::string();
}

}  // namespace

std::string JoinNative(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

DrivePathMap::DrivePathMap(Drives& drives) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) roots_[letter - 'A'] = rootOf(drives, letter);
}

const std::string& DrivePathMap::root(char letter) const {
  static const std::string none;
  letter = UpperAsciiLetter(letter);
  // A non-letter, even after upper-casing, gets the shared empty string, which callers read as
  // unmapped.
  if (letter < 'A' || letter > 'Z') return none;
  return roots_[letter - 'A'];
}

std::optional<std::string> DrivePathMap::toNative(const std::string& drivePath) const {
  if (drivePath.size() < 3 || !isLetter(drivePath[0]) || drivePath[1] != ':' ||
      !isSeparator(drivePath[2]))
    return std::nullopt;
  const std::string& base = root(drivePath[0]);
  if (base.empty()) return std::nullopt;
  return below(base, drivePath.substr(3));
}

char DrivePathMap::driveOf(const std::string& nativePath) const {
  char best = 0;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    const std::string& r = roots_[i];
    // The longest root wins: with C at "/" and D at "/mnt/d", "/mnt/d/x" goes to D because 6 is
    // greater than 1.
    if (!r.empty() && holds(r, nativePath) && (best == 0 || r.size() > bestLength)) {
      best = char('A' + i);
      bestLength = r.size();
    }
  }
  return best;
}

std::optional<std::string> DrivePathMap::toDrivePath(const std::string& nativePath) const {
  std::string path = nativePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const char letter = driveOf(path);
  if (letter == 0) return std::nullopt;
  const std::string& base = root(letter);
  // For base "/mnt/d" and path "/mnt/d/x", rest is "/x", which becomes "D:\x\".
  const std::string rest = base == "/" ? path.substr(1) : path.substr(base.size());
  if (rest.find('\\') != std::string::npos) return std::nullopt;
  std::string result = std::string(1, letter) + ":\\";
  for (char c : rest) {
    // Repeated or leading "/" stand for one separator, as the kernel reads them.
    if (c == '/') {
      if (result.back() != '\\') result += '\\';
    } else {
      result += c;
    }
  }
  if (result.back() != '\\') result += '\\';
  return result;
}

std::string toNativePath(Drives& drives, const std::string& windowsPath) {
  // Unlike toNative, a bare "C:" is accepted and gives the drive's root.
  if (windowsPath.size() < 2 || !isLetter(windowsPath[0]) || windowsPath[1] != ':') return {};
  const std::string base = rootOf(drives, UpperAsciiLetter(windowsPath[0]));
  if (base.empty()) return {};
  return below(base, windowsPath.substr(2));
}

std::string toWindowsPath(Drives& drives, const std::string& nativePath) {
  if (nativePath.empty() || nativePath[0] != '/') return {};
  std::string path = DrivePathMap(drives).toDrivePath(nativePath).value_or("");
  if (path.size() > 3) path.pop_back();  // "X:\dir\" -> "X:\dir"; a root keeps its "\"
  return path;
}

}  // namespace platform
