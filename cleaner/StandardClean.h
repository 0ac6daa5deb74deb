#pragma once
// ZodeRarodev's standard clean: finds junk files by the checked mask groups and empties the
// temporary directories (the temporary directory, the recycle bins, "Other Dirs").
//
// Map of the search (all in cleaner/):
//   MaskList        SplitMaskList: mask-list texts into entries
//   DirectoryMask   one mask compiled with the directory-search rules; MaskSet tests all the
//                   include and negative masks against one name in one pass
//   DirList         the directories of a search, as a compact tree of names
//   DirectoryWalk   CollectDirectories: DirList in depth-first pre-order, one file system,
//                   no symbolic links, bounded open descriptors; lists the matching files
//                   of each directory while it is open
//   ListedFile      MatchEntry: one directory entry against the masks, with size and date
//   FileListing     ListFiles: the matching files of one directory, read again
//   StandardClean   PerformDiskClean: the phases below, and the dialog's checks
//   SubDirRemoval   removal of the emptied subdirectories (also used after a delete)
//   TempDir         TempDir with its "{Not defined}" rule
//   KeepList        the keep list: entries no walk enters or lists, by device and inode
//   ProtectedFolders  the folders to empty the window asks about and zoderarodev refuses
//
// PerformDiskClean, in order: progress box up; split the masks of the checked groups; walk
// the drives (or the one folder) into DirList, testing every include and negative mask
// against each directory's names as it is read; go through DirList with the progress (poll
// point and abort per directory); walk the directories to empty, listing every file there
// that the user owns (each reached by OpenTrustedDirectory, see TrustedPath.h) but those a
// running process holds open ("Skip Files In Use"), asking before the files of a protected
// folder (ProtectedFolders.h) are kept; leave out the files younger than "Minimum Age Hours"
// and, in every walk, the keep list's entries (KeepList.h); take away one found
// entry per negative hit and the duplicates; sort; remove the empty subdirectories below the
// emptied directories (only when the request asks for it); hand back the rows.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/ProgressView.h"
#include "cleaner/SubDirRemoval.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

struct DiskCleanRequest {
  // The selected lines of the drive list, in line order. They are searched unless
  // customFolder is set; their recycle bins are emptied in both cases.
  std::vector<char> driveLetters;
  // "Vlastní...": the one folder to search, "X:\dir\" (see CheckCustomFolder). Empty: the drives.
  std::string customFolder;
  // TempDir as ComputeTempDir gave it when the dialog was shown.
  std::string tempDir;
  // Native home folder, whose desktop trash belongs to the drive holding it. Empty: the
  // current user's home from the password database.
  std::string homeDirectory;
  // Mask lists added to those of the checked groups for this search only (the command-line
  // tool's --mask and --not); same syntax as a group's masks. Empty in the window.
  std::string extraIncludeMasks;
  std::string extraNegativeMasks;
  // The window's search removes the empty subdirectories below the emptied directories at
  // its end. A listing (the command-line tool without --delete, or with --dry-run) changes
  // nothing and sets this to false; SubDirsToRemove still lists them.
  bool removeEmptyFolders = true;
  // The moment "Minimum Age Hours" counts back from; 0: the clock when the search starts.
  std::time_t now = 0;
  // The machine's shared temporary folders (native). Named in "Other Dirs", each keeps the
  // folders directly below it whose names start with "." or "systemd-private-" shut, as the
  // temporary folder (TempDir) does: services and other users keep their private folders
  // there. Tests replace them.
  std::vector<std::string> sharedTempFolders{"/tmp", "/var/tmp"};
  // For tests: called on the thread that reads the protected folders (ProtectedFolders.h)
  // before each is opened, inside its deadline.
  std::function<void(const std::string& nativePath)> beforeProtectedFolderRead;
};

enum class DiskCleanOutcome {
  Found,         // rows found: show the result window and bring it to the foreground
  NothingFound,  // "Nebyly nalezeny žádné soubory..." was shown: enable and raise the main window
  Aborted,       // the user aborted: enable the main window, show no result
};

struct DiskCleanResult {
  DiskCleanOutcome outcome = DiskCleanOutcome::NothingFound;
  // Rows in sorted path order; names and directories lower-cased (A to Z only), real paths
  // kept. Empty when aborted.
  FoundFileTable table;
  // Directories below the emptied directories that were not empty during the search; the
  // delete worker hands them to RemoveEmptySubDirs after deleting the files.
  std::vector<SubDirToRemove> SubDirsToRemove;
  // Folders of the search and of the folders to empty that could not be opened or read
  // (see WalkOptions::unreadableFolders).
  std::uint64_t unreadableFolders = 0;
};

// The standard clean. The caller has saved the settings (WriteINIs), disabled the main
// window and hidden the ZodeRarodev dialog; this call clears `abortRequested`, drives the
// progress box from showing it to hiding it, pumps messages at the poll points (unless
// "Optimize Quarl for Speed" is on), shows the "nothing found" box (owner "TDiskClean") and
// returns what the window does next. Mask groups take part by Settings::groupChecked[1..6]
// (the check boxes; cleanGroups[].Checked mirror them), the directory group by
// groupChecked[0]. Unreadable directories are skipped and counted; the "nothing found" box
// then says "Nepřístupné složky: N" on a line of its own, and below it "Nenalezené chráněné
// položky: N" when entries of the keep list could not be opened. The one folder ("Vlastní...")
// is opened as WalkSearchRoots says: never through another user's symbolic link. A folder to
// empty ("Other Dirs", the temporary folder) that is protected is asked about after its walk
// (owner "TDiskClean", "Potvrzení", Yes/No, No the default): No leaves out its files and its
// folders; one whose protection is unknown (a protected folder did not answer in time) is
// left out so, unasked, and counted as unreadable. The command-line tool refuses protected
// folders before it searches (ProtectedFoldersToEmpty).
DiskCleanResult PerformDiskClean(platform::Platform& platform, const core::Settings& settings,
                                 const DiskCleanRequest& request, ProgressView& progress,
                                 bool& abortRequested);

// Button6Click's checks, in order, each with its "Chyba" box (owner "TDiskClean"): no drive
// line selected, then none of the seven group check boxes checked. The dialog focuses
// ListBox1 or GroupBox2 by the answer.
enum class CleanStartCheck { Ok, NoDriveSelected, NoGroupChecked };
CleanStartCheck CheckCleanStart(platform::MessageBoxes& boxes, bool anyDriveSelected,
                                const core::Settings& settings);

// Button1Click's check of the folder the chooser gave (a native path). Returns the folder as
// a drive-letter path ending in "\", or nothing after showing "Chyba při výběru umístění"
// when it is not an existing directory on a mapped drive, or is reached only through
// another user's symbolic link.
std::optional<std::string> CheckCustomFolder(platform::Platform& platform,
                                             const std::string& chosenNativePath);

}  // namespace cleaner
