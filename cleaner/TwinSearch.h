#pragma once
// ZodeRarodev's twin search: files that share their name and, when asked, their length and
// their date of last change, on one drive or on any.
//
// Map of the search (cleaner/):
//   TwinSearch    StartDuplicates: the phases below, and the checks before the start
//   TwinGroups    the compact per-file records, their one sort, and the grouping
//   DirectoryWalk the walk; its visitor hands every file of each directory to the search
//   GroupSelection whether a selection of result rows holds every copy of some group
//
// StartDuplicates, in order: progress box up; walk the drives (or the one folder), keeping
// one compact record per file (name, directory, drive); go through the directories with the
// progress; sort the records once; the name phase keeps the runs of equal names (under the
// case and drive rules); only for the files of those runs are size and date read, once,
// relative to their directory; the length and date phases split each run into groups of
// files equal in every checked respect; the rows, group after group.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/ProgressView.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

struct TwinRequest {
  // The selected lines of the drive list, in line order; searched unless `folder` is set.
  std::vector<char> driveLetters;
  // One folder to search instead, "X:\dir\" (the command line's --dir). Empty: the drives.
  std::string folder;
  // For tests: called on a reading thread of the content phase with a file's name once its
  // descriptor has passed the checks, before its first byte is read.
  std::function<void(std::string_view name)> beforeContentRead;
};

enum class TwinOutcome {
  Found,         // rows found: show the result window
  NothingFound,  // "Nebyly nalezeny žádné soubory..." was shown: enable and raise the main window
  Aborted,       // the user aborted: enable the main window, show no result
};

struct TwinResult {
  TwinOutcome outcome = TwinOutcome::NothingFound;
  // The rows group after group, each row with its group number (from 1). Names and
  // directories as on disk (case kept). Empty unless Found.
  FoundFileTable table;
  // Content phase: "C:\dir\name" of each file that changed while it was read and so left
  // its group (any outcome but Aborted).
  std::vector<std::string> changedWhileRead;
};

// The twin search. The caller has saved the settings, passed CheckTwinsStart, disabled the
// main window and hidden the ZodeRarodev dialog. This call clears `abortRequested`, drives
// the progress box from showing it to hiding it, pumps messages at the poll points (unless
// "Optimize Quarl for Speed" is on; the walk always pumps once per directory), shows the
// "nothing found" box (owner "TDiskClean") and returns what the window does next. The rules
// come from Settings::twinsCaseSensitive, twinsCheckLength, twinsCheckDate and
// twinsOnDifferentDrives; with twinsCheckContent the groups hold only files of equal bytes
// (ContentTwins.h), and twinsAnyName then lets names not count. Unreadable directories are skipped,
// and files that vanish or stop being files before their size is read are left out, silently.
// One file (by identity) met under several entries stays in a group once, the first.
TwinResult StartDuplicates(platform::Platform& platform, const core::Settings& settings,
                           const TwinRequest& request, ProgressView& progress,
                           bool& abortRequested);

// The checks of "Start hledání dvojníků", in order, with their boxes (owner "TDiskClean"): no
// drive line selected ("Chyba"), then, when neither length, date, case nor content is checked, the
// question whether to search by name alone ("Potvrzení"); No declines.
enum class TwinStartCheck { Ok, NoDriveSelected, Declined };
TwinStartCheck CheckTwinsStart(platform::MessageBoxes& boxes, bool anyDriveSelected,
                               const core::Settings& settings);

}  // namespace cleaner
