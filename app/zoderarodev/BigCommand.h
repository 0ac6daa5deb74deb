#pragma once
// "zoderarodev big": the big-file search of the window's page "Velké soubory" on the command
// line. The shared options (drives, --dir, --json, --delete, --move, --dry-run) are parsed
// and carried out as for "clean"; this file adds the style options, their checks, the usage
// text and the run of the search.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/zoderarodev/CliOptions.h"
#include "cleaner/ProgressView.h"
#include "cleaner/StandardClean.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cli {

// A size such as "5M", "512k", "1.5G" or "1000": digits, optionally a fraction, optionally one
// of K, M, G, T in either case (1,024 to the power 1 to 4 bytes). A fraction is truncated to
// whole bytes. Nothing for any other text and for sizes beyond 64 bits.
std::optional<std::int64_t> ParseSize(const std::string& text);

enum class OptionTaken { No, Yes, Error };

// Parses the option arguments[i] when it belongs to "big" (--above, --largest, --all-sorted,
// --floor), advancing `i` past its value. Error fills `error` (one line).
OptionTaken ParseBigOption(const std::vector<std::string>& arguments, std::size_t& i,
                           Options& options, std::string& error);

// True for the options of "clean" that "big" does not take.
bool IsCleanOnlyOption(const std::string& word);

// The checks after all options are read; an empty text when they pass.
std::string CheckBigOptions(const Options& options);

// The lines of the usage text about "big".
std::string BigUsageText();

// The search: the style and numbers given, else those of the settings file; the drives or
// the folder of `request`. Rows carry their dates. The outcome is given as the standard
// clean's, so the caller prints and acts on the rows in the same way.
cleaner::DiskCleanResult RunBigSearch(platform::Platform& platform, const core::Settings& settings,
                                      const Options& options,
                                      const cleaner::DiskCleanRequest& request,
                                      cleaner::ProgressView& progress, bool& abortRequested);

}  // namespace cli
