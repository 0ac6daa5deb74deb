#pragma once
// The start every drive search shares: the progress box while the walk runs, and the walk
// of the chosen drives or of the one chosen folder.

#include <functional>
#include <string>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/ProgressView.h"
#include "platform/Drives.h"

namespace cleaner {

// Shows the progress box for the walk: "Zjištuji strukturu adresářů, moment...", no second
// line, no bar, `caption`. The walk reads every directory and hands its entries over as it
// goes, so it is the long part of a search: the abort button is enabled.
void ShowWalkProgress(ProgressView& progress, const std::string& caption);

// Walks into `dirs` with `walk`: the one folder ("X:\dir\"; the final "\" is added when
// missing) when `folder` is not empty, otherwise the root of each drive of `letters` in
// order. `beforeRoot`, when set, learns each root's drive letter (upper case) before its
// walk. A root on no mapped drive adds nothing.
void WalkSearchRoots(platform::Drives& drives, const std::string& folder,
                     const std::vector<char>& letters, DirList& dirs, const WalkOptions& walk,
                     const std::function<void(char)>& beforeRoot = {});

}  // namespace cleaner
