#pragma once
// The single-mask match that the result list uses to select rows by a typed mask. It is not
// the directory search's matcher: a file name is split into its base and its last extension
// and each half is compared with the matching half of the mask on its own.

#include <string>

namespace cleaner {

// Compares one half of a mask with one half of a name. False when either text is empty.
// Only the letters A to Z are folded to lower case; every other byte compares as it is.
// "*" ends the comparison with true wherever it stands (anything after it is ignored), also
// when it stands just past the end of the text; "?" stands for exactly one character.
// Otherwise the texts match when they have the same length and agree character by character.
bool MatchMaskPart(const std::string& maskPart, const std::string& textPart);

// True when `fileName` matches `mask`. The name is first cut to the text after its last "\"
// or ":"; its extension is the text from the last "." on (dot included, empty without a
// dot) and its base the rest. The mask is split the same way (its extension only when no
// "\" or ":" follows the last "."). Both halves must match by MatchMaskPart, so "*.*" fails
// for a name without extension and a mask without "." (such as "*") matches nothing.
bool MatchFileMask(const std::string& mask, const std::string& fileName);

}  // namespace cleaner
