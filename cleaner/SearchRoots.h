#pragma once
// The start every drive search shares: the progress box while the walk runs, the options of
// that walk, the walk of the chosen drives or of the one chosen folder, and the box for the
// pass over the directories the walk found.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/DrivePathMap.h"
#include "cleaner/ProgressView.h"
#include "core/Settings.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace cleaner {

// Shows the progress box for the walk: "Zjištuji strukturu adresářů, moment...", no second
// line, no bar, `caption`. The walk reads every directory and hands its entries over as it
// goes, so it is the long part of a search: the abort button is enabled.
void ShowWalkProgress(ProgressView& progress, const std::string& caption);

// The options of a search's walk: `pump` processed once per directory, the threads of
// "Search Threads" (0 there: as many as `readers` says for the searched storage), an end once
// `abortRequested` turns true, `progress` told of every folder read, and the keep list of the
// settings opened now (KeepList.h; each entry within `callDeadline`, the deadline of each call
// of the walk too), so that every search leaves its entries out. The counts of
// `progress` start again at zero here, so they count this search alone (the folders that
// could not be read among them). The caller adds what the walk hands its entries to. Every
// walk made with a copy of these options shares one record of hung mounts, so a mount that
// stopped answering is not asked again in this search.
WalkOptions SearchWalkOptions(
    platform::MessagePump& pump, const core::Settings& settings, const bool& abortRequested,
    ProgressView& progress, const platform::DirectoryReaders* readers = nullptr,
    std::chrono::milliseconds callDeadline = platform::kMountCallDeadline);
// The same with the platform's message pump, readers and deadline of each call.
WalkOptions SearchWalkOptions(platform::Platform& platform, const core::Settings& settings,
                              const bool& abortRequested, ProgressView& progress);

// Walks into `dirs` with `walk`: the one folder ("X:\dir\"; the final "\" is added when
// missing) when `folder` is not empty, otherwise the root of each drive of `letters` in
// order. With automatic threads, every root is walked with the largest number of readers
// `walk.readers` gives for any of them. `beforeRoot`, when set, learns each root's drive
// letter (upper case) before its walk. A root on no mapped drive adds nothing. The one folder is
// opened once, name by name, following only symbolic links of this user or root
// (OpenTrustedDirectory; the folder itself may be anyone's), and the walk starts from that handle:
// a folder reached through another user's link adds nothing.
void WalkSearchRoots(const DrivePathMap& map, const std::string& folder,
                     const std::vector<char>& letters, DirList& dirs, const WalkOptions& walk,
                     const std::function<void(char)>& beforeRoot = {});

// "Nepřístupné složky: N": how a search tells of the `count` folders it could not read
// (WalkCounts::foldersUnreadable); said only when there are some.
std::string UnreadableFoldersText(std::uint64_t count);
// A "nothing found" box's `text`, with UnreadableFoldersText on a line of its own below it
// when `count` > 0.
std::string WithUnreadableFolders(std::string text, std::uint64_t count);

// Shows the pass over the walked directories: `label1`, the second line (the directory) and
// the bar at 0 of `directories`, the abort button enabled.
void ShowPassProgress(ProgressView& progress, const std::string& label1, std::size_t directories);

// Shows entry `index` of `dirs` on the pass's second line: its drive path, lower-cased with
// `lowerCase`. The path is put together only when the box would show it now, so a pass
// with a box nobody sees builds none.
void ShowPassDirectory(ProgressView& progress, const DirList& dirs, std::size_t index,
                       bool lowerCase = false);

}  // namespace cleaner
