#pragma once
// Mask lists: the ";"-separated texts of the mask groups and of "Other Dirs".

#include <string>
#include <vector>

namespace cleaner {

// True while SplitMaskList is between a pair of double quotes. One flag for the whole process:
// it starts "outside" (false) and is deliberately not reset between calls, so after a text
// with an odd number of double quotes the blanks of the following texts are kept until a
// further double quote flips it back.
extern bool QuoteState;

// Appends the entries of `text` to `list`. Entries end at ";" (also between quotes); blanks
// are dropped unless QuoteState is "inside"; the quote characters themselves are kept. Two
// ";" in a row give an empty entry, a leading ";" an empty first entry; a trailing ";" adds
// nothing and an empty text adds nothing.
void SplitMaskList(const std::string& text, std::vector<std::string>& list);

}  // namespace cleaner
