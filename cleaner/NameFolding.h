#pragma once
// Case-insensitive names for the directory search: UTF-8 decoded into code points with
// letters folded to lower case.

#include <cstddef>
#include <string>
#include <string_view>

namespace cleaner {

// Lower case of one code point for the letters of the Latin (ASCII, Latin-1, Latin
// Extended-A: all Czech letters), Greek and Cyrillic alphabets; anything else unchanged.
char32_t FoldCodePoint(char32_t c);

// Decodes `bytes` as UTF-8 into `out` (replacing its contents), folding every code point.
// A byte that is not part of valid UTF-8 becomes U+DC80 + byte, so names that are not
// UTF-8 still compare byte for byte and never equal a valid character.
void FoldName(std::string_view bytes, std::u32string& out);

}  // namespace cleaner
