#pragma once
// How far a directory walk has come, for a progress display that wants more than the
// phase texts: the folders read of the folders found so far, the files seen in them, and the
// folder just read. The counts add up over every walk that shares one WalkProgress, so a
// search over several drives shows one running total.

#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

struct WalkCounts {
  std::uint64_t foldersDone = 0;   // folders read
  std::uint64_t foldersFound = 0;  // folders read or still to read (grows as the walk goes)
  std::uint64_t filesFound = 0;    // entries of the folders read that are not folders
  // Folders met that could not be opened or read (see WalkOptions::unreadableFolders); a
  // search's walk options (SearchWalkOptions) count them here.
  std::uint64_t foldersUnreadable = 0;
};

class WalkProgress {
 public:
  virtual ~WalkProgress() = default;

  // Called by the walk after it has read a folder (`realPath`), with `counts` already
  // including that folder. Called once per folder: keep it cheap (no drawing more often
  // than the display needs).
  virtual void folderWalked(const WalkCounts& counts, const std::string& realPath) {
    (void)counts, (void)realPath;
  }

  // Called when the walk has waited a while for one folder (WalkOptions::nameWaitAfter):
  // its drive-letter path (ending in "\") and native path. Called again with empty texts
  // once the wait is over.
  virtual void waitingFor(const std::string& drivePath, const std::string& realPath) {
    (void)drivePath, (void)realPath;
  }

  // Called once the search has opened its keep list, `keepMissing` set, before the walk: a
  // display that names the entries not found does so now.
  virtual void keepListOpened() {}

  WalkCounts counts;  // kept up to date by the walk
  // The keep-list entries the search could not open, as given (SearchWalkOptions sets them
  // when it opens the list), so that what is shown of them is what the search used.
  std::vector<std::string> keepMissing;
};

}  // namespace cleaner
