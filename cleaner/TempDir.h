#pragma once
// TempDir of the ZodeRarodev dialog: the temporary directory as a drive-letter path.

#include <string>

#include "platform/Platform.h"

namespace cleaner {

inline constexpr const char* kTempDirNotDefined = "{Not defined}";

// Computed each time the ZodeRarodev dialog is shown. Returns the temporary directory as
// "X:\dir\" (ending in "\"), or "{Not defined}" when it equals the process's current
// directory or lies on no mapped drive (the latter cannot be written as a drive path).
std::string ComputeTempDir(platform::Platform& platform);

// The native temporary folder behind TempDir `tempDir`: the folder it names, or for
// "{Not defined}" the environment's temporary folder (absolute only). TempDir reads so when the
// program was started from that folder, which is still the temporary folder that "Other Dirs"
// may name. Empty when there is none.
std::string TempFolderNative(platform::Platform& platform, const std::string& tempDir);

// Directly in the shared temporary directory live other users' and services' private
// folders ("." folders such as .X11-unix, and systemd-private-*). The standard clean never
// enters them and never removes them, even when they are empty or its own.
bool IsProtectedTempChild(const std::string& name);

}  // namespace cleaner
