#pragma once
// Why a file could not be deleted or moved, in Czech words for the user: the `failed:` lines
// of zoderarodev and the failure list window.

#include <string>

#include "cleaner/FileActions.h"

namespace cleaner {

// The reason for `result` (which must be a failure), e.g. "přístup odepřen" or "změnil se od
// hledání". `moving` picks the wording where delete and move differ. A file put back under
// another name (FileActionResult::putBackAs) is named in the reason.
std::string FailureReason(const FileActionResult& result, bool moving);

}  // namespace cleaner
