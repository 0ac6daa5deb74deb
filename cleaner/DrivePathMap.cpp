/*
 * Maps drive letters to absolute native roots and converts paths both ways. The constructor takes
 * each letter's root from platform::Drives, drops trailing slashes and keeps only absolute roots.
 * toNative turns "X:\..." into a path below that letter's root, and toDrivePath reverses this
 * through driveOf, which picks the longest root holding the path.
 */
#include "cleaner/DrivePathMap.h"

#include "platform/AsciiCase.h"

namespace cleaner {
namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when `root` is `path` or a directory above it.
bool holds(const std::string& root, const std::string& path) {
  // "/" holds every absolute path; the general test below would demand a second slash after it.
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

}  // namespace

std::string JoinNative(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

DrivePathMap::DrivePathMap(platform::Drives& drives) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = drives.rootDirectory(letter);
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // A relative or empty root leaves the letter's entry empty, so root() and toNative reject it.
    if (!root.empty() && root[0] == '/') roots_[letter - 'A'] = root;
  }
}

const std::string& DrivePathMap::root(char letter) const {
  static const std::string none;
  letter = platform::UpperAsciiLetter(letter);
  if (letter < 'A' || letter > 'Z') return none;
  return roots_[letter - 'A'];
}

std::optional<std::string> DrivePathMap::toNative(const std::string& drivePath) const {
  // Only the "X:\" form is accepted; "C:" or "C:x" give nullopt.
  if (drivePath.size() < 3 || !isLetter(drivePath[0]) || drivePath[1] != ':' ||
      drivePath[2] != '\\')
    return std::nullopt;
  const std::string& base = root(drivePath[0]);
  if (base.empty()) return std::nullopt;
  std::string rest = drivePath.substr(3);
  while (!rest.empty() && rest.back() == '\\') rest.pop_back();
  for (char& c : rest)
    if (c == '\\') c = '/';
  // With root "/home/u", "C:\docs\a\" gives rest "docs/a" and the result "/home/u/docs/a".
  return rest.empty() ? base : JoinNative(base, rest);
}

char DrivePathMap::driveOf(const std::string& nativePath) const {
  char best = 0;
  std::size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    const std::string& r = roots_[i];
    // The longest holding root wins, so a root nested inside another maps to its own letter.
    if (!r.empty() && holds(r, nativePath) && (best == 0 || r.size() > bestLength)) {
      best = char('A' + i);
      bestLength = r.size();
    }
  }
  return best;
}

std::optional<std::string> DrivePathMap::toDrivePath(const std::string& nativeDirectory) const {
  std::string path = nativeDirectory;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  char letter = driveOf(path);
  if (letter == 0) return std::nullopt;
  const std::string& base = root(letter);
  std::string rest = base == "/" ? path.substr(1) : path.substr(base.size());
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  // A native name holding "\" has no drive-path form.
  if (rest.find('\\') != std::string::npos) return std::nullopt;
  std::string result = std::string(1, letter) + ":\\";
  for (char c : rest) result += c == '/' ? '\\' : c;
  if (result.back() != '\\') result += '\\';
  return result;
}

}  // namespace cleaner
