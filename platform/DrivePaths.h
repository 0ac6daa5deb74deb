#pragma once
// Translation between the program's drive-letter paths ("C:\dir\file") and native paths,
// through the drive map of platform::Drives.

#include <string>

#include "platform/Drives.h"

namespace platform {

// "C:\dir\file" (or "c:/dir/file") to the native path below the drive's root directory.
// Empty when the text does not start with a letter and ":" or the letter is not mapped.
std::string toNativePath(Drives& drives, const std::string& windowsPath);

// A native absolute path to "X:\..." using the mapped drive whose root directory is the
// longest prefix of it. Empty when no mapped drive holds the path. A directory keeps no
// trailing "\" unless it is a root ("C:\").
std::string toWindowsPath(Drives& drives, const std::string& nativePath);

}  // namespace platform
