#pragma once
// The one translation between the program's drive-letter paths ("C:\dir\file") and native
// paths, through the drive map of platform::Drives. Every layer uses it: the searches take a
// DrivePathMap snapshot once per search; single translations use the two free functions.
//
// A native name that holds "\" has no drive-letter path: written as one, it would read back
// as two names, another file or folder. Such paths are refused, never translated.

#include <array>
#include <optional>
#include <string>

#include "platform/Drives.h"

namespace platform {

class DrivePathMap {
 public:
  // Asks the drive layer for each letter's root once.
  explicit DrivePathMap(Drives& drives);

  // Native root directory of a letter ("/" for the root file system); empty when unmapped.
  const std::string& root(char letter) const;

  // "X:\dir\sub\" (also "/" as separator, with or without the final one) to the native
  // "/root/dir/sub"; empty names ("a\\b") are dropped. Nothing when the text does not start
  // with a letter, ":" and a separator, or its letter is not mapped.
  std::optional<std::string> toNative(const std::string& drivePath) const;

  // A native absolute path to "X:\dir\sub\" (always ending in "\"), on the mapped drive
  // whose root is the longest prefix of it at a name boundary; the names keep their case.
  // Nothing when no mapped drive holds it or a name in it holds "\".
  std::optional<std::string> toDrivePath(const std::string& nativePath) const;

  // The letter of the mapped drive holding a native path, or 0.
  char driveOf(const std::string& nativePath) const;

 private:
  std::array<std::string, 26> roots_;
};

// "C:\dir\file", "c:/dir/file" or "C:" to the native path below the drive's root directory.
// Empty when the text does not start with a letter and ":" or the letter is not mapped.
std::string toNativePath(Drives& drives, const std::string& windowsPath);

// A native absolute path to "X:\...", as DrivePathMap::toDrivePath but without the final "\"
// unless it is a root ("C:\"). Empty when no mapped drive holds the path or a name in it
// holds "\".
std::string toWindowsPath(Drives& drives, const std::string& nativePath);

// Joins a native directory and a name with exactly one "/".
std::string JoinNative(const std::string& directory, const std::string& name);

}  // namespace platform
