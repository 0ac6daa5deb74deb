#pragma once
// zoderarodev twins: the twin search of the window, listing only.

#include <string>
#include <vector>

#include "app/zoderarodev/CliOptions.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cli {

// Searches `letters` (or `folder`, "X:\dir\", when not empty) for twins by the settings'
// choices, replaced by exactly the choices of `options.twins` when it names any. Prints the
// rows (tab-separated or JSON) to standard output and the total to standard error. Returns
// the exit status: 0 rows found, 3 nothing found, 130 stopped by Ctrl+C.
int RunTwins(platform::Platform& services, core::Settings settings, const Options& options,
             const std::vector<char>& letters, const std::string& folder, bool& abortRequested);

}  // namespace cli
