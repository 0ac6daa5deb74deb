#pragma once
// ZodeRarodev's big-file search (page "Velké soubory"): finds the large files of the selected
// drives in one of three styles and hands them over largest first.
//
//   style 0  every file larger than a threshold (the page gives it in MB and kB)
//   style 1  the N largest files
//   style 2  every file whose size in whole kB is above the floor, sorted by size
//
// How it runs: the walk (DirectoryWalk) reads each directory once and shows every entry to
// this search while the directory is open; the search asks for the size relative to the open
// directory (fstatat, not following links) and never opens a file, so a pipe, a device or a
// sleeping network file cannot hold it up. What a style keeps goes into a table as it is
// found; style 1 keeps N slots and replaces as HugeFileOrder.h describes. Then the pass over
// the directories with the progress bar and the abort check, and the rows in the order of
// HugeFileOrder's ListingOrder. Sizes and thresholds are 64-bit; the table and the directory
// count have no limit but memory: the search keeps the directories and the kept files only.

#include <cstdint>
#include <string>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/ProgressView.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

struct BigFileRequest {
  // The selected lines of the drive list, in line order.
  std::vector<char> driveLetters;
  // One folder ("X:\dir\") to search instead of the drives (the command line's --dir).
  std::string folder;
  int style = 0;                   // 0, 1 or 2 as above; any other keeps nothing
  std::int64_t aboveBytes = 1024;  // style 0: files strictly larger are kept
  std::uint64_t largestCount = 1;  // style 1: N; 0 keeps nothing
  std::int64_t floorKB = 256;      // style 2: kept when size / 1024 (truncated) > floorKB
  // Rows keep their dates (hasDate) for the command line; the window shows none.
  bool withDates = false;
};

// The request the page's settings give: style "Selection Selected", the threshold
// "Search for bigger files than" MB × 1,048,576 + kB × 1,024, N "Search for X greater
// files", the floor "Don't Be Interested In Files Lower Than". Drives are the caller's.
BigFileRequest BigFileRequestOf(const core::Settings& settings);

enum class BigFileOutcome {
  Found,         // rows found: show the result window
  NothingFound,  // the "nothing found" box was shown: enable and raise the main window
  Aborted,       // the user aborted: enable the main window, show no result
};

struct BigFileResult {
  BigFileOutcome outcome = BigFileOutcome::NothingFound;
  // Rows largest first, names and directories lower-cased (A to Z only), real paths and
  // identities kept; TotalSize is the sum of the rows' sizes. Empty unless Found.
  FoundFileTable table;
};

// Button9Click's check: no drive line selected shows "Nejsou vybrané žádné jednotky..."
// (owner "TDiskClean") and returns false; the dialog then focuses ListBox1.
bool CheckBigFileStart(platform::MessageBoxes& boxes, bool anyDriveSelected);

// The search. The caller has disabled the main window and hidden the ZodeRarodev dialog.
// This call clears `abortRequested`, drives the progress box from showing it to hiding it,
// pumps messages at the poll points (unless "Optimize Quarl for Speed" is on), shows the
// "nothing found" box (owner "TDiskClean") and returns what the window does next.
// Unreadable directories are skipped silently; a file whose size cannot be read counts as
// 0 bytes and its row gets no identity (never deleted or moved); a file that vanished before
// its size was read, devices, sockets, pipes and links to directories are not listed.
BigFileResult SearchBigFiles(platform::Platform& platform, const core::Settings& settings,
                             const BigFileRequest& request, ProgressView& progress,
                             bool& abortRequested);

// What the search reads of one entry (`name`, of entry type `type`) of the directory open as
// `dirFd`, without opening it. Returns false when the entry is not listed: a device, socket
// or pipe, a symbolic link to a directory, an entry of unknown type, or a file gone since it
// was listed. Otherwise fills `facts` from fstatat (not following links); a file whose
// metadata cannot be read gets size 0 and type 0 (no identity).
bool ReadBigFileEntry(int dirFd, const char* name, unsigned char type, EntryFacts& facts);

// The threshold as the progress box shows it: bytes / 1,048,576 with two decimals (halves
// rounded up) and thousands separators ("5.50" for 5 MB 512 kB, "0.13" for 128 kB).
std::string ThresholdText(std::int64_t aboveBytes);

}  // namespace cleaner
