// zoderarodev: ZodeRarodev's standard clean, big-file search and twin search without
// windows, for scripts, scheduled cleaning and remote shells. Same engines, settings file and
// drive map as the window program; the settings file is only read.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/zoderarodev/BigCommand.h"
#include "app/zoderarodev/CliMoveTarget.h"
#include "app/zoderarodev/CliOptions.h"
#include "app/zoderarodev/CliPlatform.h"
#include "app/zoderarodev/ExitSupervisor.h"
#include "app/zoderarodev/RowOutput.h"
#include "app/zoderarodev/TerminalProgress.h"
#include "app/zoderarodev/TerminalText.h"
#include "app/zoderarodev/TwinsCommand.h"
#include "cleaner/FileWorkers.h"
#include "cleaner/KeepList.h"
#include "cleaner/ProtectedFolders.h"
#include "cleaner/ResultSelection.h"
#include "cleaner/RowCsv.h"
#include "cleaner/SearchRoots.h"
#include "cleaner/StandardClean.h"
#include "cleaner/TempDir.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/WatchedThread.h"
#include "core/DriveInventory.h"
#include "core/LifeCycle.h"
#include "core/SettingsFile.h"
#include "drives/CleanDriveList.h"
#include "platform/DrivePaths.h"
#include "platform/OwnFiles.h"
#include "platform/linux/DeviceReaders.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/ProcOpenFiles.h"

namespace {

enum ExitStatus { kDone = 0, kSomeFailed = 1, kBadUsage = 2, kNothingFound = 3, kStopped = 130 };

int UsageError(const std::string& message) {
  std::cerr << "zoderarodev: " << cli::TerminalText(message) << '\n' << cli::UsageText();
  return kBadUsage;
}

// The windows of a delete or move run do not exist here.
class NoWindows : public cleaner::FileRunWindows {
 public:
  void setDiskCleanEnabled(bool) override {}
  void hideDiskClean() override {}
  void setResultWindowEnabled(bool) override {}
  void showFailureList(const std::vector<std::string>&, const std::vector<std::string>&) override {}
  void bringMainWindowToFront() override {}
};

// The folder of --dir as a drive-letter path, or an error text. The folder is asked on a
// thread of its own: one on a mount that stopped answering is refused after the deadline
// instead of holding the run up.
std::string CheckFolder(platform::Drives& drives, const std::string& folder, std::string& error) {
  struct Checked {
    std::string error;
    std::string resolved;
  };
  // Held by the thread too, which a folder that does not answer leaves behind.
  const auto checked = std::make_shared<Checked>();
  const bool inTime = cleaner::WatchedThread(platform::kMountCallDeadline).run([folder, checked] {
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
      checked->error = "no such folder: " + folder;
    } else if (S_ISLNK(info.st_mode)) {
      checked->error = "a symbolic link is not searched: " + folder;
    } else if (!S_ISDIR(info.st_mode)) {
      checked->error = "not a folder: " + folder;
    } else if (access(folder.c_str(), R_OK | X_OK) != 0) {
      checked->error = "folder cannot be read: " + folder;
    } else {
      // Reached as the search will reach it: name by name, following only this user's or
      // root's symbolic links.
      std::string absolute = folder;
      if (absolute[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        absolute = std::string(cwd ? cwd : "") + "/" + folder;
        free(cwd);
      }
      const cleaner::TrustedDirectory opened =
          cleaner::OpenTrustedDirectory(absolute, {geteuid(), false, false, false});
      if (!opened.ok())
        checked->error = opened.error == cleaner::TrustedPathError::ForeignLink
                             ? "folder reached through another user's symbolic link: " + folder
                             : "folder cannot be opened: " + folder;
      else
        checked->resolved = opened.resolved;
    }
  });
  if (!inTime) {
    error = "folder does not answer: " + folder;
    return {};
  }
  if (!checked->error.empty()) {
    error = checked->error;
    return {};
  }
  std::string windows = platform::toWindowsPath(drives, checked->resolved);
  if (windows.empty()) {
    error = "folder lies on no drive: " + folder;
    return {};
  }
  if (windows.back() != '\\') windows += '\\';
  return windows;
}

// A delete or move acts only on settings and a drive map that no other user could have
// written: with a refused file the search still lists (on defaults), but "Other Dirs" or a
// map planted by someone else must not choose what is deleted. Nor does it act on the
// defaults that stand for a settings file over the readers' limits, whose keep list is lost.
std::string RefusedControlFile(platform::Environment& environment,
                               platform::native::LinuxDrives& drives) {
  if (!drives.mapRefusals().empty()) return drives.mapRefusals().front();
  // A file that does not answer (a home folder on a hung mount) may hold a keep list.
  const std::optional<platform::ProfileFile> settings =
      core::ReadSettingsFileWithin(environment, core::kLoadDeadline);
  if (!settings)
    return "Soubor " + environment.systemDirectory() + "/" + core::kSettingsFileName +
           " neodpověděl včas (jeho disk neodpovídá).";
  if (settings->status() == platform::ProfileFile::Refused) return settings->refusal();
  // Read only in part, it counts as broken: every default, and its keep list none.
  if (settings->overLimit())
    return "Soubor " + settings->path() +
           " je delší, než program čte (řádek nad 64 KiB nebo soubor nad 16 MiB).";
  return {};
}

// The whole run; its exit status.
int Run(int argc, char** argv) {
  const cli::ParseResult parsed =
      cli::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) return UsageError(parsed.error);
  const cli::Options& options = *parsed.options;
  if (options.help) {
    std::cout << cli::UsageText();
    return kDone;
  }
  cli::InstallInterruptHandlers();

  bool abortRequested = false;
  platform::native::LinuxEnvironment environment;
  platform::native::LinuxDrives drives(environment);
  cli::UnattendedMessageBoxes boxes;
  cli::InterruptPump pump(abortRequested);
  cli::NoPrograms programs;
  cli::UntouchedAutostart autostart;
  platform::native::ProcOpenFiles openFiles;
  const platform::native::DeviceReaders readers;
  platform::Platform services{drives,    boxes,       pump,      programs,
                              autostart, environment, openFiles, &readers};

  for (const std::string& refusal : drives.mapRefusals())
    std::cerr << cli::TerminalText(refusal) << '\n';
  if (options.action != cli::Action::List) {
    const std::string refused = RefusedControlFile(environment, drives);
    if (!refused.empty()) {
      std::cerr << "zoderarodev: refusing to delete or move: " << cli::TerminalText(refused)
                << '\n';
      return kBadUsage;
    }
  }

  core::Settings settings;
  core::DriveInventory inventory;
  core::CheckFreeSpaces(drives, inventory, settings.showFreeSpaceIn, false, false, {});
  bool firstLoadDone = false;
  core::SettingsContext context{services, settings, inventory, firstLoadDone,
                                core::ProgramDir(services)};
  core::ReadINIs(context);
  if (options.threads) settings.searchThreads = *options.threads;  // this run only
  if (options.minAgeHours) settings.minimumAgeHours = *options.minAgeHours;
  if (!options.keep.empty()) {
    std::vector<std::string> keep = cleaner::SplitKeepListText(settings.keepList);
    // A relative path names a path below the current folder, as on any command line.
    std::error_code noFolder;
    const std::string here = std::filesystem::current_path(noFolder).string();
    for (const std::string& path : options.keep)
      keep.push_back(path[0] == '/' || here.empty() ? path : here + "/" + path);
    settings.keepList = cleaner::KeepListText(keep);
  }
  // The keep-list entries not found are named by the progress (TerminalProgress) once the
  // search has opened the list, under the call deadline: it is opened once.

  // The drives: those given, or those the window preselects.
  const std::vector<drives::CleanDriveLine> driveList = drives::CleanDriveList(inventory);
  std::vector<char> letters = options.drives;
  for (char letter : letters) {
    const bool listed = std::any_of(driveList.begin(), driveList.end(),
                                    [letter](const auto& line) { return line.letter == letter; });
    if (!listed) return UsageError(std::string("drive ") + letter + ": is not listed");
  }
  if (letters.empty())
    letters = drives::AutoSelectedLetters(
        driveList, {settings.autoSelectFixed, settings.autoSelectRemovable, options.network});

  cleaner::DiskCleanRequest request;
  request.driveLetters = letters;
  if (!options.dir.empty()) {
    std::string error;
    request.customFolder = CheckFolder(drives, options.dir, error);
    if (request.customFolder.empty()) return UsageError(error);
  } else if (letters.empty()) {
    return UsageError("no drive to search");
  }

  // A refused move folder stops the run before the search.
  std::string moveTarget;
  if (options.action == cli::Action::Move) {
    moveTarget = cli::NativeMoveTarget(drives, options.moveTarget);
    const std::string refusal = cli::MoveTargetRefusal(drives, moveTarget, options.dir);
    if (!refusal.empty()) {
      std::cerr << "zoderarodev: " << cli::TerminalText(refusal) << '\n';
      return kBadUsage;
    }
  }
  if (options.command == cli::Command::Twins)
    return cli::RunTwins(services, settings, options, letters, request.customFolder,
                         abortRequested);
  // A listing changes nothing, not even empty folders; a delete removes them after the files.
  request.removeEmptyFolders = false;

  // Overrides for this run only; the file is never written.
  if (options.groups) settings.groupChecked = *options.groups;
  if (options.noTempDirs) settings.groupChecked[0] = false;
  for (int g = 0; g < 6; ++g) settings.cleanGroups[g].Checked = settings.groupChecked[g + 1];
  request.extraIncludeMasks = options.extraMasks;
  request.extraNegativeMasks = options.extraNegativeMasks;
  request.tempDir = cleaner::ComputeTempDir(services);
  if (options.command == cli::Command::Clean) {
    const auto guarded =
        cleaner::ProtectedFoldersToEmpty(services, settings, request.tempDir, std::string());
    for (const std::string& folder : guarded)
      std::cerr << "zoderarodev: refusing to empty the protected folder "
                << cli::TerminalText(folder) << '\n';
    if (!guarded.empty()) return kBadUsage;
  }

  cli::TerminalProgress progress(options.quiet);
  cleaner::DiskCleanResult result =
      options.command == cli::Command::Big
          ? cli::RunBigSearch(services, settings, options, request, progress, abortRequested)
          : cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
  progress.hideBox();
  if (result.outcome == cleaner::DiskCleanOutcome::Aborted || cli::interrupted) return kStopped;

  if (options.json)
    cli::WriteJson(std::cout, result.table);
  else if (options.csv)
    cleaner::WriteCsv(std::cout, result.table, isatty(STDOUT_FILENO) == 1);
  else
    cli::WriteTsv(std::cout, result.table);
  // Rows that did not reach the caller (a full disk, a closed pipe whose signal is ignored)
  // are no listing, and a run acts only on the rows it has printed.
  if (!cli::FlushedRows()) return kSomeFailed;
  const auto panels = cleaner::FillStatusBar(result.table, {}, -1);
  std::cerr << panels[2] << '\n';
  if (const std::uint64_t unreadable = progress.counts.foldersUnreadable; unreadable > 0)
    std::cerr << cleaner::UnreadableFoldersText(unreadable) << '\n';
  if (result.table.rows.empty()) return kNothingFound;
  if (options.action == cli::Action::List) return kDone;

  // The workers, unattended: no confirmation, failures skipped without a box. A dry run
  // makes every check of the real run and says what it would do.
  settings.confirmEveryFile = false;
  settings.skipUndeletableFiles = true;
  NoWindows windows;
  cleaner::FileRunContext run{services, settings, progress, windows,
                              [] { return cli::interrupted != 0; }};
  run.dryRun = options.dryRun;
  if (options.dryRun) {
    run.acted = [&](const cleaner::FoundFileTable& table, const cleaner::FoundFile& row) {
      const std::string path = cleaner::NativePath(table, row);
      // Said while the progress line may stand on the terminal: it goes first.
      if (options.action == cli::Action::Delete)
        progress.say("would delete: " + cli::TerminalText(path));
      else if (options.action == cli::Action::Trash)
        progress.say("would trash: " + cli::TerminalText(path));
      else
        progress.say("would move: " + cli::TerminalText(path) + " -> " +
                     cli::TerminalText(options.moveTarget));
    };
  }
  cleaner::RunOutcome outcome;
  if (options.action == cli::Action::Delete) {
    outcome = cleaner::CleanUp(run, result.table);
    if (!options.dryRun) cleaner::RemoveEmptySubDirs(result.SubDirsToRemove);
  } else if (options.action == cli::Action::Trash) {
    outcome = cleaner::TrashUp(run, result.table);
    if (!options.dryRun) cleaner::RemoveEmptySubDirs(result.SubDirsToRemove);
  } else {
    outcome = cleaner::MoveUp(run, result.table, moveTarget);
    if (outcome.end == cleaner::RunEnd::NoTarget) return kBadUsage;
  }
  progress.hideBox();
  for (const std::string& leftover : outcome.leftovers)
    std::cerr << "put back from an interrupted run: " << cli::TsvField(leftover) << '\n';
  // The path, then why it failed, as other command-line tools say it.
  for (std::size_t i = 0; i < outcome.failures.size(); ++i)
    std::cerr << (options.dryRun ? "would fail: " : "failed: ")
              << cli::TsvField(outcome.failures[i]) << ": "
              << cli::TsvField(i < outcome.failureReasons.size() ? outcome.failureReasons[i] : "")
              << '\n';
  if (outcome.end == cleaner::RunEnd::Aborted && cli::interrupted) return kStopped;
  return outcome.failures.empty() && outcome.end == cleaner::RunEnd::Completed ? kDone
                                                                               : kSomeFailed;
}

}  // namespace

int main(int argc, char** argv) {
  cli::SplitOffWorker();
  return cli::EndOfWork(Run(argc, argv));
}
