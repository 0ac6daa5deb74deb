#pragma once
// Where a file or folder chooser of the windows opens. The chooser asks the system about the
// folder it opens on the window's own thread; a folder on a mount that stopped answering
// would hold the window there for as long as the mount stays silent. Given no folder it opens
// the current one, which may lie on such a mount just as well. So every chooser is handed a
// folder that has just answered, asked on a watched thread under the call deadline while the
// window goes on answering.

#include <string>

#include "platform/Platform.h"

namespace cleaner {

// `preferred` (a native path; empty for none) when it is a folder that answers within the
// call deadline; otherwise the home folder when that does; otherwise "/".
std::string ChooserStart(platform::Platform& platform, const std::string& preferred = {});

}  // namespace cleaner
