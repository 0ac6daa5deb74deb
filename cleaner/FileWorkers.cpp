#include "cleaner/FileWorkers.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <set>

#include "cleaner/FailureReason.h"
#include "cleaner/FileActions.h"
#include "cleaner/GroupSelection.h"
#include "cleaner/MoveTarget.h"
#include "cleaner/PrivateFolder.h"
#include "cleaner/ProgressView.h"
#include "cleaner/ResultSelection.h"
#include "cleaner/TrashMove.h"
#include "cleaner/TreeReach.h"
#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedThread.h"
#include "platform/DrivePaths.h"
#include "platform/RecycleBins.h"

namespace cleaner {

using namespace platform;

namespace {

// The workers are methods of the ZodeRarodev dialog, the delete and move commands handlers of
// the result window; their boxes belong to those windows.
const char* const kWorkerOwner = "TDiskClean";
const char* const kResultOwner = "TCleanResult";

// The texts in which delete and move differ.
struct ActionTexts {
  const char* heading;
  const char* confirmation;
  const char* failureLine;
  const char* errorCaption;
  const char* closingQuestion;
  const char* closingCaption;
};

const ActionTexts kDeleteTexts{
    "Odstraňuje se soubor",
    "Smazat soubor",
    "nelze smazat, možná je chráněn proti smazání nebo jej využívá systém Windows",
    "Chyba při mazání souboru",
    "Některé soubory nešly smazat. Přejete si zobrazit jejich seznam ?",
    "Mazání souborů...",
};

const ActionTexts kMoveTexts{
    "Přesouvá se soubor",
    "Přesunout soubor",
    "nelze přesunout, možná je chráněn proti smazání nebo jej využívá systém Windows",
    "Chyba při mazání souboru",
    "Některé soubory nešly přesunout. Přejete si zobrazit jejich seznam ?",
    "Mazání souborů...",
};

const ActionTexts kTrashTexts{
    "Přesouvá se do koše soubor",
    "Přesunout do koše soubor",
    "nelze přesunout do koše",
    "Chyba při přesunu do koše",
    "Některé soubory nešly přesunout do koše. Přejete si zobrazit jejich seznam ?",
    "Přesun do koše...",
};

const char* const kNoSelection = "Nejsou vybrané žádné položky...";
const char* const kLeftoversHeading =
    "Přerušené mazání nebo přesun nechalo v soukromé složce tyto soubory; jsou vráceny zpět:";
const char* const kNoMoveDir = "Není nastaven adresář pro přesun souborů.";
const char* const kNoTargetReason = "složku pro přesun nelze použít";

// The target folder as a native directory: a drive-letter path through the drive map, a
// native absolute path as it is. Empty when it names no mapped drive.
std::string nativeFolder(Drives& drives, const std::string& folder) {
  std::string native =
      !folder.empty() && folder.front() == '/' ? folder : toNativePath(drives, folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

bool endsInSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
}

std::string withSeparator(const std::string& folder) {
  if (folder.empty() || endsInSeparator(folder)) return folder;
  return folder + (folder.front() == '/' ? "/" : "\\");
}

std::vector<std::string> displayPaths(const FoundFileTable& runList) {
  std::vector<std::string> paths;
  for (const FoundFile& file : runList.rows) paths.push_back(DisplayPath(runList, file));
  return paths;
}

// Ends a run that the user broke off (Cancel or Abort): no closing question.
void endBrokenRun(FileRunContext& context) {
  context.windows.setDiskCleanEnabled(true);
  context.progress.hideBox();
  context.windows.hideDiskClean();
}

// Tells the user which files an interrupted earlier run had left in a private folder and
// where this run put them back. An information box: the command-line tool prints these
// itself, so its unattended boxes stay silent here.
void reportLeftovers(FileRunContext& context, const RunOutcome& outcome) {
  if (outcome.leftovers.empty()) return;
  std::string text = kLeftoversHeading;
  for (const std::string& place : outcome.leftovers) text += "\r\n" + place;
  context.platform.boxes.messageBox(kWorkerOwner, text, "Informace", MB_OK | MB_ICONINFORMATION);
}

// What the file actions of a run share, held by the thread that acts (WatchedThread) as
// much as by the run: an action left behind on a hung mount may go on after the run has
// ended, and must then still find all of it.
struct ActingState {
  TreeReach reach;
  PrivateFolders privateFolders;
  std::shared_ptr<const FoundFileTable> table;
  UniqueFd target;  // the run's target folder (a copy of its descriptor), or none
  std::optional<TrashFolders> trashes;  // for a move to the trash: the trash folders
  RowActionOptions options;
};

// One attempt at one file, as the acting thread makes it: the read-only bit cleared when
// asked (once per file), the file's presence, the delete or move, the bit put back when that
// failed.
struct Attempt {
  FoundFile row;
  bool moving = false;
  bool clear = false;  // clear the read-only bit first, unless `cleared` already
  bool goAhead = false;
  bool cleared = false;
  mode_t modeBefore = 0;
  bool succeeded = false;
  FileActionResult result;
};

void attempt(ActingState& state, Attempt& a) {
  const FoundFileTable& table = *state.table;
  if (a.clear && !a.cleared) {
    if (const std::optional<mode_t> before = ClearRowReadOnly(state.reach, table, a.row)) {
      a.cleared = true;
      a.modeBefore = *before;
    }
  }
  if (RowFilePresence(state.reach, table, a.row) == RowPresence::Gone) a.goAhead = false;
  if (a.goAhead) {
    // A moved file keeps its name as on disk, not the lower-cased column text.
    if (state.trashes)
      a.result = TrashRow(state.reach, table, a.row, *state.trashes, state.options);
    else
      a.result = a.moving ? MoveRowInto(state.reach, table, a.row, state.target.get(),
                                        std::string(LeafOf(table, a.row)), state.options)
                          : DeleteRow(state.reach, table, a.row, state.options);
    a.succeeded = a.result.ok();
  }
  if (!a.succeeded && a.cleared) {
    RestoreRowMode(state.reach, table, a.row, a.modeBefore, a.result.putBackAs);
    a.cleared = false;
  }
}

// Where a move to the trash puts files: the home trash (platform::HomeRecycleBin), and whether
// missing trash folders are made (not in a dry run).
struct TrashRequest {
  std::string homeTrash;
  bool create = true;
};

// The one algorithm of the workers. For a move, `targetFd` is the checked target folder
// (-1 only in a dry run whose folder is not made yet); for a move to the trash, `trash` says
// where the trash folders are. Each file's attempt runs on a thread
// of its own under the deadline of the platform: one that misses it fails with NoAnswer, and
// every later file on the same device fails so at once, without another call.
RunOutcome runFiles(FileRunContext& context, const FoundFileTable& runList,
                    const ActionTexts& texts, bool moving, int targetFd,
                    const TrashRequest* trash = nullptr) {
  const core::Settings& settings = context.settings;
  MessageBoxes& boxes = context.platform.boxes;
  ProgressView& progress = context.progress;
  const auto table = std::make_shared<const FoundFileTable>(runList);
  const auto newState = [&] {
    auto state = std::make_shared<ActingState>();
    state->table = table;
    if (targetFd >= 0) state->target = UniqueFd(fcntl(targetFd, F_DUPFD_CLOEXEC, 0));
    // Each state has trash folders of its own: one left behind on a hung mount may still use
    // its own while the run goes on with the next.
    if (trash) state->trashes.emplace(trash->homeTrash, trash->create);
    state->options.dryRun = context.dryRun;
    state->options.privateFolders = &state->privateFolders;
    state->options.afterCheck = context.afterCheck;
    state->options.whileCopying = context.whileCopying;
    state->options.whileParked = context.whileParked;
    state->options.stopRequested = context.stopRequested;
    return state;
  };
  std::shared_ptr<ActingState> state = newState();
  WatchedThread acting(context.platform.mountCallDeadline);
  std::set<std::uint64_t> hungDevices;
  std::vector<std::string> earlierLeftovers;  // of the states left behind
  auto pump = [&context] { context.platform.pump.processMessages(); };

  RunOutcome outcome;
  const int total = static_cast<int>(runList.rows.size());
  progress.setAnimationVisible(false);
  progress.setAbortEnabled(false);  // a run cannot be interrupted from the progress box
  progress.setProgressMaximum(total);
  progress.setProgressPosition(0);
  progress.setProgressVisible(true);
  progress.setLabel2Visible(true);
  progress.setLabel1(texts.heading);
  progress.showBox();
  context.windows.setDiskCleanEnabled(false);

  int position = 0;
  for (const FoundFile& file : runList.rows) {
    if (!settings.optimizeForSpeed) context.platform.pump.processMessages();
    if (context.stopRequested && context.stopRequested()) {
      endBrokenRun(context);
      outcome.end = RunEnd::Aborted;
      return outcome;
    }
    const std::string shown = DisplayPath(runList, file);

    bool goAhead = !settings.confirmEveryFile;
    if (settings.confirmEveryFile) {
      const int answer =
          boxes.messageBox(kWorkerOwner, std::string(texts.confirmation) + "\r\n" + shown,
                           "Potvrzení", MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        endBrokenRun(context);
        outcome.end = RunEnd::Cancelled;
        return outcome;
      }
      goAhead = answer == IDYES;
    }

    bool handled = false;
    bool abort = false;
    FileActionResult result;
    // The mode the file had before its read-only bit was cleared, to put back when the
    // action fails: a file that stays where it was keeps its protection.
    bool cleared = false;
    mode_t modeBefore = 0;
    for (;;) {
      progress.setLabel2(shown);
      // Only a file the user has not declined loses its read-only protection; a dry run
      // changes nothing and judges the file as if it had.
      state->options.readOnlyCleared = goAhead && settings.destroyReadOnlyAttribute;
      auto now = std::make_shared<Attempt>();
      now->row = file;
      now->moving = moving;
      // A move to the trash keeps the file as it is, read-only bit included.
      now->clear = goAhead && settings.destroyReadOnlyAttribute && !context.dryRun && !trash;
      now->goAhead = goAhead;
      now->cleared = cleared;
      now->modeBefore = modeBefore;
      bool answered = false;
      if (!hungDevices.count(file.identity.device))
        answered = acting.run([state, now] { attempt(*state, *now); }, pump);
      bool succeeded = false;
      if (answered) {
        goAhead = now->goAhead;
        cleared = now->cleared;
        modeBefore = now->modeBefore;
        result = now->result;
        succeeded = now->succeeded;
        if (succeeded && context.acted) context.acted(runList, file);
        // A copy broken off by a stop left the file as it was: the run ends there, and the
        // file counts as never attempted.
        if (!succeeded && result.error == FileActionError::System &&
            result.systemError == ECANCELED && context.stopRequested && context.stopRequested()) {
          endBrokenRun(context);
          reportLeftovers(context, outcome);
          outcome.end = RunEnd::Aborted;
          return outcome;
        }
      } else {
        // No answer in time: the file fails, and its drive is not asked again in this run.
        // The attempt left behind keeps its state; the next file gets a new one.
        result = FileActionResult{FileActionError::NoAnswer, 0, {}};
        if (hungDevices.insert(file.identity.device).second) {
          earlierLeftovers = outcome.leftovers;
          state = newState();
        }
        cleared = false;
      }
      handled = succeeded || (answered && !goAhead);

      int answer = IDIGNORE;
      if (!handled && !settings.skipUndeletableFiles) {
        answer =
            boxes.messageBox(kWorkerOwner,
                             "Soubor \r\n" + shown + "\r\n" + texts.failureLine + "\r\n\r" +
                                 "Tlačítkem 'Ignorovat' se bude pokračovat na další soubor",
                             texts.errorCaption, MB_ABORTRETRYIGNORE | MB_ICONSTOP | MB_DEFBUTTON3);
      }
      if (position < total) progress.setProgressPosition(++position);
      if (answer == IDRETRY) continue;
      abort = answer == IDABORT;
      break;
    }
    if (!handled) {
      outcome.failures.push_back(shown);
      outcome.failureReasons.push_back(FailureReason(result, moving));
    }
    outcome.leftovers = earlierLeftovers;
    const auto& leftovers = state->privateFolders.leftovers();
    outcome.leftovers.insert(outcome.leftovers.end(), leftovers.begin(), leftovers.end());
    if (abort) {
      endBrokenRun(context);
      reportLeftovers(context, outcome);
      outcome.end = RunEnd::Aborted;
      return outcome;
    }
  }

  progress.hideBox();
  reportLeftovers(context, outcome);
  context.windows.setResultWindowEnabled(false);
  if (!outcome.failures.empty()) {
    outcome.askedClosingQuestion = true;
    if (boxes.messageBox(kWorkerOwner, texts.closingQuestion, texts.closingCaption,
                         MB_YESNO | MB_ICONSTOP) == IDYES) {
      context.windows.showFailureList(outcome.failures, outcome.failureReasons);
      outcome.failureListShown = true;
    }
  }
  context.windows.setResultWindowEnabled(true);
  context.windows.setDiskCleanEnabled(true);
  context.windows.bringMainWindowToFront();
  return outcome;
}

// Checks the move target and, unless `create` is false or the run is a dry run, makes it.
// Shows the error box and returns a refused target when there is no usable folder. The
// folder is `resolved` (a native folder) when given, otherwise `targetFolder` resolved now;
// the texts name `targetFolder`.
MoveTarget prepareMoveTarget(FileRunContext& context, const std::string& targetFolder,
                             const std::vector<FileIdentity>& searchedRoots, bool create,
                             const char* owner, const std::string* resolved = nullptr) {
  MessageBoxes& boxes = context.platform.boxes;
  if (targetFolder.empty()) {
    boxes.messageBox(owner, kNoMoveDir, "Chyba", MB_OK | MB_ICONSTOP);
    MoveTarget none;
    none.refusal = MoveTargetRefusal::CannotCreate;
    return none;
  }
  const std::string native =
      resolved ? *resolved : nativeFolder(context.platform.drives, targetFolder);
  MoveTargetWait wait;
  wait.deadline = context.platform.mountCallDeadline;
  wait.whileWaiting = [&context] { context.platform.pump.processMessages(); };
  wait.beforeCheck = context.beforeMoveTargetCheck;
  MoveTarget target = OpenMoveTarget(context.platform.drives, native, searchedRoots,
                                     create && !context.dryRun, wait);
  if (!target.ok())
    boxes.messageBox(owner, MoveTargetRefusalText(target.refusal, targetFolder), "Chyba",
                     MB_OK | MB_ICONSTOP);
  return target;
}

bool anySelected(FileRunContext& context, const FoundFileTable& table,
                 const std::vector<bool>& selected, int& count) {
  count = CountSelected(table, selected);
  if (count > 0) return true;
  context.platform.boxes.messageBox(kResultOwner, kNoSelection, "Chyba", MB_OK | MB_ICONSTOP);
  return false;
}

}  // namespace

RunOutcome CleanUp(FileRunContext& context, const FoundFileTable& runList) {
  return runFiles(context, runList, kDeleteTexts, false, -1);
}

RunOutcome MoveUp(FileRunContext& context, const FoundFileTable& runList,
                  const std::string& targetFolder) {
  const MoveTarget target =
      prepareMoveTarget(context, targetFolder, SearchedRoots(runList), true, kWorkerOwner);
  if (!target.ok()) {
    RunOutcome outcome;
    outcome.end = RunEnd::NoTarget;
    outcome.failures = displayPaths(runList);
    outcome.failureReasons.assign(outcome.failures.size(), kNoTargetReason);
    return outcome;
  }
  return runFiles(context, runList, kMoveTexts, true, target.fd.get());
}

RunOutcome TrashUp(FileRunContext& context, const FoundFileTable& runList) {
  const TrashRequest trash{platform::HomeRecycleBin(context.platform.environment.homeDirectory()),
                           !context.dryRun};
  return runFiles(context, runList, kTrashTexts, true, -1, &trash);
}

namespace {

// Delete and move to the trash of the selected rows: one question, the same steps.
ResultAction removeSelected(FileRunContext& context, FoundFileTable& table,
                            std::vector<bool>& selected,
                            const std::vector<SubDirToRemove>& subDirsToRemove, bool toTrash) {
  ResultAction action;
  int count = 0;
  if (!anySelected(context, table, selected, count)) return action;
  const std::string question =
      toTrash
          ? "Opravdu si přejete přesunout " + std::to_string(count) + " vybraných souborů do koše ?"
          : "Opravdu si přejete smazat " + std::to_string(count) + " vybraných souborů ?";
  if (context.platform.boxes.messageBox(kResultOwner, question, "Potvrzení",
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
    return action;
  // Twin rows: deleting every copy of a file is asked about once more. Moving keeps them.
  if (SelectionHoldsWholeGroup(table, selected) &&
      context.platform.boxes.messageBox(kResultOwner, kWholeGroupQuestion, "Potvrzení",
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
    return action;

  // Every selected row leaves the list before any file is touched, whatever becomes of it.
  context.windows.hideResultList();
  const FoundFileTable runList = TakeSelectedRows(table, selected);
  action.ran = true;
  action.run = toTrash ? TrashUp(context, runList) : CleanUp(context, runList);
  SubDirWait wait;
  wait.deadline = context.platform.mountCallDeadline;
  wait.whileWaiting = [&context] { context.platform.pump.processMessages(); };
  RemoveEmptySubDirs(subDirsToRemove, wait);
  context.progress.hideBox();
  action.rowsRemain = !table.rows.empty();
  return action;
}

}  // namespace

ResultAction DeleteSelected(FileRunContext& context, FoundFileTable& table,
                            std::vector<bool>& selected,
                            const std::vector<SubDirToRemove>& subDirsToRemove) {
  return removeSelected(context, table, selected, subDirsToRemove, context.settings.deleteToTrash);
}

ResultAction TrashSelected(FileRunContext& context, FoundFileTable& table,
                           std::vector<bool>& selected,
                           const std::vector<SubDirToRemove>& subDirsToRemove) {
  return removeSelected(context, table, selected, subDirsToRemove, true);
}

namespace {

// MoveSelected to the native folder `native`, which `targetFolder` (the text the boxes show)
// stood for when the user chose it. The drive letter is resolved once: a drive mounted
// while a question is open may give the letter to another drive, and the files must still
// go to the folder chosen.
ResultAction moveSelectedTo(FileRunContext& context, FoundFileTable& table,
                            std::vector<bool>& selected, const std::string& targetFolder,
                            const std::string& native) {
  ResultAction action;
  int count = 0;
  if (!anySelected(context, table, selected, count)) return action;
  // Without a folder nothing can move; say so before asking anything.
  if (targetFolder.empty()) {
    context.platform.boxes.messageBox(kResultOwner, kNoMoveDir, "Chyba", MB_OK | MB_ICONSTOP);
    return action;
  }
  // A folder that may not take the files is refused before the question.
  const std::vector<FileIdentity> searched = SearchedRoots(table, &selected);
  if (!prepareMoveTarget(context, withSeparator(targetFolder), searched, false, kResultOwner,
                         &native)
           .ok())
    return action;
  if (context.platform.boxes.messageBox(kResultOwner,
                                        "Opravdu si přejete přesunout " + std::to_string(count) +
                                            " vybraných souborů do složky\n" + targetFolder,
                                        "Potvrzení", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return action;
  // The folder is checked and made before any row leaves the list, so a refused folder or
  // one that cannot be made keeps the rows in place.
  const std::string target = withSeparator(targetFolder);
  MoveTarget folder = prepareMoveTarget(context, target, searched, true, kResultOwner, &native);
  if (!folder.ok()) return action;

  context.windows.hideResultList();
  const FoundFileTable runList = TakeSelectedRows(table, selected);
  action.ran = true;
  action.run = runFiles(context, runList, kMoveTexts, true, folder.fd.get());
  context.progress.hideBox();
  action.rowsRemain = !table.rows.empty();
  return action;
}

}  // namespace

ResultAction MoveSelected(FileRunContext& context, FoundFileTable& table,
                          std::vector<bool>& selected, const std::string& targetFolder) {
  return moveSelectedTo(context, table, selected, targetFolder,
                        nativeFolder(context.platform.drives, withSeparator(targetFolder)));
}

ResultAction MoveElsewhere(FileRunContext& context, FoundFileTable& table,
                           std::vector<bool>& selected, const std::string& chosenFolder) {
  const std::string native = nativeFolder(context.platform.drives, withSeparator(chosenFolder));
  context.platform.boxes.messageBox(kResultOwner, chosenFolder, "Tarnwick95", MB_OK);
  return moveSelectedTo(context, table, selected, withSeparator(chosenFolder), native);
}

}  // namespace cleaner
