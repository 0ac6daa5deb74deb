#pragma once
// The folder a move puts the files into. It must be reached without anyone else's symbolic
// link and belong to the user or root (TrustedPath.h); it must not be a drive's root folder,
// "/", or a folder the search went through as a root (the files would land among the junk
// they came from). It is checked before anything is moved, and the run then moves into the
// very folder it checked, through its handle.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "cleaner/FoundFiles.h"
#include "cleaner/UniqueFd.h"
#include "platform/Drives.h"
#include "platform/Platform.h"

namespace cleaner {

enum class MoveTargetRefusal {
  None,
  CannotCreate,    // not a folder, cannot be made or opened, or on no drive
  ForeignLink,     // reached through a symbolic link of another user
  ForeignOwner,    // belongs to another user
  DriveRoot,       // a drive's root folder, or "/"
  SearchedFolder,  // a folder the search went through
  NoAnswer,        // the folder or its drive did not answer in time (a hung mount)
};

// How the checks wait: they run on a thread of their own, which must end within `deadline`
// while the caller's thread calls `whileWaiting` (a window's message pump).
struct MoveTargetWait {
  std::chrono::milliseconds deadline = platform::kMountCallDeadline;
  std::function<void()> whileWaiting;
  // For tests: called on the checking thread, inside the deadline, before the checks.
  std::function<void()> beforeCheck;
};

struct MoveTarget {
  MoveTargetRefusal refusal = MoveTargetRefusal::None;
  UniqueFd fd;  // O_PATH handle of the folder; -1 when refused or not made yet
  bool ok() const { return refusal == MoveTargetRefusal::None; }
};

// The roots of the search trees of the rows of `table` (each tree once); with `selected`, of
// the rows whose flag is set only.
std::vector<FileIdentity> SearchedRoots(const FoundFileTable& table,
                                        const std::vector<bool>* selected = nullptr);

// Checks the native absolute folder `native` for the user `user`. With `create`, missing
// folders are made on the way and the folder is opened; without, a folder that does not
// exist yet passes when the part of it that exists is fine (fd stays -1). Checks that do not
// end within `wait.deadline` refuse the folder with NoAnswer (the thread is left behind).
// The drive roots are asked from the cache where the system keeps one, so a hung drive
// elsewhere does not hold the check up.
MoveTarget OpenMoveTarget(platform::Drives& drives, const std::string& native,
                          const std::vector<FileIdentity>& searchedRoots, bool create,
                          const MoveTargetWait& wait = {});

// The error box text for a refusal: its reason, a line break and the folder as given.
std::string MoveTargetRefusalText(MoveTargetRefusal refusal, const std::string& folder);

}  // namespace cleaner
