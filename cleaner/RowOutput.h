#pragma once
// How zoderarodev prints the found rows, tab-separated lines or one JSON array (the JSON also
// what the result window's "Uložit seznam…" saves; RowCsv.h has the CSV form). The writers
// put the fields of a block of rows into one buffer that goes out whole, and put each row's
// folder texts together from the row's tree in reused buffers, so printing a row allocates
// nothing. Many rows are made on two threads, block by block, and written in order; the bytes
// are the same as from one.

#include <ostream>
#include <string>
#include <string_view>

#include "cleaner/FoundFiles.h"

namespace cleaner {

// "YYYY-MM-DD HH:MM:SS" of a found-file date (days since 1899-12-30, local time).
std::string DateText(double days);
void AppendDateText(double days, std::string& out);

// A field for the tab-separated form: the text as TerminalText shows it, so a row is always
// one line (tab, carriage return and line feed become "?") and sends the terminal nothing.
std::string TsvField(const std::string& text);

// A JSON string literal. Bytes that are not valid UTF-8 are written as the escapes \udc80 to
// \udcff (one per byte), so no byte of a name is lost; control characters, C1 ones
// (U+0080 to U+009F) included, are written as escapes too.
std::string JsonString(const std::string& text);
// The literal's characters without the quotes, appended to `out`.
void AppendJsonText(std::string_view text, std::string& out);

// Rows of the twin search (group > 0) carry their group number as a sixth field, and as
// "group" in JSON; other rows have five fields.
void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table);
void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table);

}  // namespace cleaner
