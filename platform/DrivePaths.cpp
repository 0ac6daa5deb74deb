#include "platform/DrivePaths.h"

#include <string_view>
#include <vector>

#include "platform/AsciiCase.h"

namespace platform {
namespace {

// Splits at every separator in `separators`, dropping empty parts ("a//b" is "a/b").
std::vector<std::string> components(const std::string& path, const char* separators) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (std::string_view(separators).find(c) != std::string_view::npos) {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

std::string joinNative(const std::string& root, const std::vector<std::string>& parts,
                       std::size_t from) {
  std::string result = root;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (result.empty() || result.back() != '/') result += '/';
    result += parts[i];
  }
  return result.empty() ? "/" : result;
}

}  // namespace

std::string toNativePath(Drives& drives, const std::string& windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':') return {};
  const char letter = UpperAsciiLetter(windowsPath[0]);
  if (letter < 'A' || letter > 'Z') return {};
  std::string root = drives.rootDirectory(letter);
  if (root.empty()) return {};
  // A root given as "/" (or with a trailing '/') joins without doubling the separator.
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::vector<std::string> parts = components(windowsPath.substr(2), "\\/");
  return joinNative(root == "/" ? "" : root, parts, 0);
}

std::string toWindowsPath(Drives& drives, const std::string& nativePath) {
  if (nativePath.empty() || nativePath[0] != '/') return {};
  const std::vector<std::string> parts = components(nativePath, "/");

  char bestLetter = 0;
  std::size_t bestDepth = 0;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    std::string root = drives.rootDirectory(letter);
    if (root.empty() || root[0] != '/') continue;
    std::vector<std::string> rootParts = components(root, "/");
    if (rootParts.size() > parts.size()) continue;
    if (bestLetter != 0 && rootParts.size() <= bestDepth) continue;
    bool prefix = true;
    for (std::size_t i = 0; i < rootParts.size() && prefix; ++i) prefix = rootParts[i] == parts[i];
    if (!prefix) continue;
    bestLetter = letter;
    bestDepth = rootParts.size();
  }
  if (bestLetter == 0) return {};

  std::string result{bestLetter, ':', '\\'};
  for (std::size_t i = bestDepth; i < parts.size(); ++i) {
    if (i > bestDepth) result += '\\';
    result += parts[i];
  }
  return result;
}

}  // namespace platform
