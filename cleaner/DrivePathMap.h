#pragma once
// A snapshot of the drive map for one search: drive-letter paths ("C:\dir\") to native
// paths and back. Taken once so a search asks the drive layer for its roots only once.

#include <array>
#include <optional>
#include <string>

#include "platform/Drives.h"

namespace cleaner {

class DrivePathMap {
 public:
  explicit DrivePathMap(platform::Drives& drives);

  // Native root directory of a letter ("/" for the root file system); empty when unmapped.
  const std::string& root(char letter) const;

  // "X:\dir\sub\" (or without the final "\") to the native "/root/dir/sub". Nothing when the
  // text is not an absolute drive-letter path or its letter is not mapped.
  std::optional<std::string> toNative(const std::string& drivePath) const;

  // A native absolute directory to "X:\dir\sub\" (always ending in "\"), on the mapped drive
  // whose root is the longest prefix of it. Nothing when no mapped drive holds it or a name
  // in it holds "\" (it could not be written as a drive-letter path).
  std::optional<std::string> toDrivePath(const std::string& nativeDirectory) const;

  // The letter of the mapped drive holding a native path, or 0.
  char driveOf(const std::string& nativePath) const;

 private:
  std::array<std::string, 26> roots_;
};

// Joins a native directory and a name with exactly one "/".
std::string JoinNative(const std::string& directory, const std::string& name);

}  // namespace cleaner
