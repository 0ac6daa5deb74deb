#pragma once
// Delete and move of the files chosen in the result list.
//
// Map: the result window's handlers call DeleteSelected (button "&Smazat vybrané", Del),
// MoveSelected (button "&Přesunout" with "Default move dir", and "Přesunout &jinam" with a
// chosen folder, after MoveElsewhere's notice). Those check the selection, ask the
// question, take the selected rows out of the table (ResultSelection.h) and hand them as the
// run list to the workers CleanUp and MoveUp, which walk the files one by one: optional
// confirmation per file, read-only removal, the vanished-file rule, the Abort/Retry/Ignore
// box, progress, and the closing question about the failure list. The file system work is
// in FileActions.h (each row's file reached again through its search tree, TreeReach.h); the
// move target is checked by MoveTarget.h. The windows are reached only through
// FileRunWindows, the progress box and platform::MessageBoxes, so everything here runs under
// tests with fakes.

#include <functional>
#include <string>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/SubDirRemoval.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

class ProgressView;  // cleaner/ProgressView.h, the progress box (TInfoBox)

// The windows a run touches besides the progress box and the message boxes.
class FileRunWindows {
 public:
  virtual ~FileRunWindows() = default;
  virtual void setDiskCleanEnabled(bool enabled) = 0;     // the ZodeRarodev dialog
  virtual void hideDiskClean() = 0;                       // the ZodeRarodev dialog
  virtual void setResultWindowEnabled(bool enabled) = 0;  // TCleanResult
  // The selected rows are about to leave the table: the result list stops showing it until
  // the run ends. Called only once every question before the run has been answered Yes.
  virtual void hideResultList() {}
  // Shows TListofFiles with these paths, each with its reason (FailureReason.h), and returns
  // when the user has closed it.
  virtual void showFailureList(const std::vector<std::string>& paths,
                               const std::vector<std::string>& reasons) = 0;
  virtual void bringMainWindowToFront() = 0;
};

// What a run needs, all owned by the caller.
struct FileRunContext {
  platform::Platform& platform;
  const core::Settings& settings;  // read at every step, as the user may not change it mid-run
  ProgressView& progress;
  FileRunWindows& windows;
  // Asked before each file; true ends the run there as an abort does (the command-line tool's
  // Ctrl+C). Asked too after each piece of a copy to another file system, which it breaks
  // off: that file stays as it was and counts as never attempted. Empty in the windows,
  // where the error box's "Přerušit" is the way out.
  std::function<bool()> stopRequested = {};
  // A dry run goes through every check of a real run (the file and its folders are still
  // the ones found, read-only, a name taken at the target, the target folder itself) and
  // reports the same failures, but deletes, moves, clears and creates nothing.
  bool dryRun = false;
  // Told of each file the run deleted or moved (in a dry run: would have).
  std::function<void(const FoundFileTable&, const FoundFile&)> acted = {};
  // For tests: called between each file's check and the action (RowActionOptions).
  const std::function<void()>* afterCheck = nullptr;
  // For tests: called after each piece a move to another file system copies (RowActionOptions).
  const std::function<void()>* whileCopying = nullptr;
  // For tests: called while a file is parked in the private folder (RowActionOptions).
  const std::function<void()>* whileParked = nullptr;
  // For tests: called on the thread that checks the move target, inside its deadline.
  std::function<void()> beforeMoveTargetCheck = {};
};

enum class RunEnd {
  Completed,  // every file of the run list was attempted
  Cancelled,  // "Storno" in the per-file confirmation
  Aborted,    // "Přerušit" in the error box
  NoTarget,   // MoveUp only: the target folder is empty or cannot be created
};

struct RunOutcome {
  RunEnd end = RunEnd::Completed;
  // Display paths (directory + name) of the files that were not handled, in run order.
  // Declined and vanished files are not in it; neither are files never attempted.
  std::vector<std::string> failures;
  // Why each of `failures` failed, in Czech (FailureReason.h); same order and length.
  std::vector<std::string> failureReasons;
  // Entries an interrupted earlier run had left in a private folder (PrivateFolder.h): the
  // place each was put back to, or the private folder's entry where it stays.
  std::vector<std::string> leftovers;
  bool askedClosingQuestion = false;
  bool failureListShown = false;
};

// The workers. `runList` is the rows taken out of the result list (TakeSelectedRows), or a
// whole table; each file is acted on
// through its row's identity only (FoundFiles.h, FileActions.h): a file that vanished counts
// as handled, a file or folder that changed since the search, or a row without identity, is
// a failure like any other. When a delete or move fails after the read-only bit was cleared,
// the bit is put back. MoveUp's `targetFolder` is a drive-letter path ("C:\dir\", a final
// "\" optional) or a native absolute path; it is checked (MoveTarget.h) and created with its
// parents before the loop. When it is empty, refused or cannot be created, an error box says
// so and nothing is moved: end NoTarget, every file of the run list in `failures`, no closing
// question.
RunOutcome CleanUp(FileRunContext& context, const FoundFileTable& runList);
RunOutcome MoveUp(FileRunContext& context, const FoundFileTable& runList,
                  const std::string& targetFolder);
// Moves the run list to the desktop's trash (TrashMove.h): the home trash is the one under
// the environment's home folder (platform::HomeRecycleBin). A file whose file system has no
// usable trash is a failure like any other; nothing is ever copied.
RunOutcome TrashUp(FileRunContext& context, const FoundFileTable& runList);

struct ResultAction {
  bool ran = false;         // false: no selection, declined, or no usable target; rows unchanged
  RunOutcome run;           // valid when ran
  bool rowsRemain = false;  // rows left in the table: bring the result window to the front,
                            // otherwise hide it
};

// Delete of the selected rows (button "&Smazat vybrané"): the "Nejsou vybrané žádné
// položky..." box when nothing is selected; the question "Opravdu si přejete smazat N
// vybraných souborů ?"; when the selection holds every remaining row of some twin group,
// once more kWholeGroupQuestion (No deletes nothing); every selected row leaves the table
// before any file is touched;
// CleanUp; then RemoveEmptySubDirs over the standard clean's `subDirsToRemove` (also after
// Cancel or Abort); the progress box is hidden at the end.
ResultAction DeleteSelected(FileRunContext& context, FoundFileTable& table,
                            std::vector<bool>& selected,
                            const std::vector<SubDirToRemove>& subDirsToRemove);

// With the setting "Mazat do koše" (Settings::deleteToTrash), DeleteSelected is TrashSelected.
//
// Move to the trash of the selected rows (command "Přesunout do koše"): as DeleteSelected,
// with the question "Opravdu si přejete přesunout N vybraných souborů do koše ?" and TrashUp
// in place of CleanUp.
ResultAction TrashSelected(FileRunContext& context, FoundFileTable& table,
                           std::vector<bool>& selected,
                           const std::vector<SubDirToRemove>& subDirsToRemove);

// Move of the selected rows to `targetFolder` ("Default move dir" or a chosen folder; "\" is
// appended when missing). As DeleteSelected, with the question naming the folder. An empty
// target shows "Není nastaven adresář pro přesun souborů." and a refused target (MoveTarget.h)
// its error box before the question; a target that cannot be created an error box after it;
// all before any row leaves the table.
ResultAction MoveSelected(FileRunContext& context, FoundFileTable& table,
                          std::vector<bool>& selected, const std::string& targetFolder);

// "Přesunout &jinam" after the folder chooser returned `chosenFolder`: shows the folder in a
// plain box with an OK button, then MoveSelected to it.
ResultAction MoveElsewhere(FileRunContext& context, FoundFileTable& table,
                           std::vector<bool>& selected, const std::string& chosenFolder);

}  // namespace cleaner
