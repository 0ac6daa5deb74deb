#pragma once
// The searches' name for the program's one drive-letter path converter (platform/DrivePaths.h).

#include "platform/DrivePaths.h"

namespace cleaner {

using platform::DrivePathMap;
using platform::JoinNative;

}  // namespace cleaner
