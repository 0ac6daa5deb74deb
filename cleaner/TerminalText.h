#pragma once
// Text that zoderarodev writes for people (rows, failures, refusals, the progress line) may
// carry file names, and a file name may carry bytes that a terminal takes as commands
// (an escape sequence can move the cursor, rewrite what is shown or set the window title).
// Every such text goes through TerminalText before it is written; JSON keeps names exact and
// escapes these characters itself.

#include <cstddef>
#include <string>
#include <string_view>

namespace cleaner {

// `text` with every control character shown as "?": the bytes below 0x20 (tab, line feed
// and carriage return among them, so a row stays one line), 0x7F, the UTF-8 C1 characters
// U+0080 to U+009F (one "?" for the two bytes), and a lone byte 0x80 to 0x9F that is not
// part of a valid UTF-8 character (an eight-bit terminal takes it as a C1 control). All
// other bytes, valid UTF-8 or not, are kept.
std::string TerminalText(const std::string& text);
// The same text appended to `out`.
void AppendTerminalText(std::string_view text, std::string& out);

// A message box's text as one line of a terminal: its line breaks ("\r\n" or "\n") become
// blanks, and the rest is shown as TerminalText shows it.
std::string TerminalLine(const std::string& text);

// Length of the valid UTF-8 character starting at text[i] (1 to 4), or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF
// or cut off at the end).
std::size_t Utf8Length(std::string_view text, std::size_t i);

}  // namespace cleaner
