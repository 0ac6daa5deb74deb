#pragma once
// The folder of --move, checked before the search so that a refused folder stops the run
// before anything is moved (the run checks it once more when it starts moving).

#include <chrono>
#include <string>

#include "platform/Drives.h"
#include "platform/Platform.h"

namespace cli {

// The --move argument as a native absolute path: a drive-letter path ("C:", "C:\dir")
// through the drive map, an absolute path as it is, a relative one from the current folder.
// Empty when the drive letter is not mapped.
std::string NativeMoveTarget(platform::Drives& drives, const std::string& argument);

// Why `native` may not take the moved files, as one line, or empty when it may. The folder
// need not exist yet. `searchedFolder` is the --dir folder (native), empty for drives. Checks
// that do not end within `deadline` (a folder on a mount that stopped answering) refuse it.
std::string MoveTargetRefusal(platform::Drives& drives, const std::string& native,
                              const std::string& searchedFolder,
                              std::chrono::milliseconds deadline = platform::kMountCallDeadline);

}  // namespace cli
