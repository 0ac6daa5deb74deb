/*
 * Runs the twin search for the command line. It applies any twin options to a copy of the settings
 * and searches behind a terminal progress line. It then prints the rows to standard output as
 * JSON, CSV or tab-separated text, and the total and any unreadable-folder count to standard
 * error. The exit status is 130 when aborted or interrupted, 1 when the rows could not be flushed,
 * 3 when nothing was found, and 0 otherwise.
 */
#include "app/zoderarodev/TwinsCommand.h"

#include <unistd.h>

#include <iostream>

#include "app/zoderarodev/CliPlatform.h"
#include "app/zoderarodev/RowOutput.h"
#include "app/zoderarodev/TerminalProgress.h"
#include "app/zoderarodev/TerminalText.h"
#include "cleaner/ResultSelection.h"
#include "cleaner/RowCsv.h"
#include "cleaner/SearchRoots.h"
#include "cleaner/TwinSearch.h"

namespace cli {

int RunTwins(platform::Platform& services, core::Settings settings, const Options& options,
             const std::vector<char>& letters, const std::string& folder, bool& abortRequested) {
  // For this run only; the file is never written.
  if (options.twins.any()) {
    // When any twin option is given, all six choices take the options' values together, none from
    // the settings file.
    settings.twinsCaseSensitive = options.twins.caseSensitive;
    settings.twinsCheckLength = options.twins.size;
    settings.twinsCheckDate = options.twins.date;
    settings.twinsOnDifferentDrives = options.twins.anyDrive;
    settings.twinsCheckContent = options.twins.content;
    settings.twinsAnyName = options.twins.anyName;
  }
  cleaner::TwinRequest request;
  request.driveLetters = letters;
  request.folder = folder;

  TerminalProgress progress(options.quiet);
  cleaner::TwinResult result =
      cleaner::StartDuplicates(services, settings, request, progress, abortRequested);
  // Hidden before anything is printed, so messages and rows never share the progress line.
  progress.hideBox();
  if (result.outcome == cleaner::TwinOutcome::Aborted || interrupted) return 130;
  for (const std::string& path : result.changedWhileRead)
    std::cerr << "changed while read, left out: " << TerminalText(path) << '\n';

  if (options.json)
    WriteJson(std::cout, result.table);
  else if (options.csv)
    cleaner::WriteCsv(std::cout, result.table, isatty(STDOUT_FILENO) == 1);
  else
    WriteTsv(std::cout, result.table);
  // A listing not fully written ends the run with 1, before any total is printed.
  if (!FlushedRows()) return 1;
  std::cerr << cleaner::FillStatusBar(result.table, {}, -1)[2] << '\n';
  if (const std::uint64_t unreadable = progress.counts.foldersUnreadable; unreadable > 0)
    std::cerr << cleaner::UnreadableFoldersText(unreadable) << '\n';
  return result.table.rows.empty() ? 3 : 0;
}

}  // namespace cli
