#pragma once
// The folder a move puts the files into. It must be reached without anyone else's symbolic
// link and belong to the user or root (TrustedPath.h); it must not be a drive's root folder,
// "/", or a folder the search went through as a root (the files would land among the junk
// they came from). It is checked before anything is moved, and the run then moves into the
// very folder it checked, through its handle.

#include <string>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "cleaner/FoundFiles.h"
#include "cleaner/UniqueFd.h"
#include "platform/Drives.h"

namespace cleaner {

enum class MoveTargetRefusal {
  None,
  CannotCreate,    // not a folder, cannot be made or opened, or on no drive
  ForeignLink,     // reached through a symbolic link of another user
  ForeignOwner,    // belongs to another user
  DriveRoot,       // a drive's root folder, or "/"
  SearchedFolder,  // a folder the search went through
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
// exist yet passes when the part of it that exists is fine (fd stays -1).
MoveTarget OpenMoveTarget(platform::Drives& drives, const std::string& native,
                          const std::vector<FileIdentity>& searchedRoots, bool create);

// The error box text for a refusal: its reason, a line break and the folder as given.
std::string MoveTargetRefusalText(MoveTargetRefusal refusal, const std::string& folder);

}  // namespace cleaner
