#pragma once
// The found rows as CSV (RFC 4180), written alike by the result window's "Uložit seznam…" and
// by `zoderarodev --csv`: a header row, then one record per row with the fields of the JSON
// form (RowOutput.h): name,directory,size,date,path and, when any row has a twin group,
// group. Records end in CR LF. A field holding a comma, a double quote, a carriage return or
// a line feed is enclosed in double quotes, its quotes doubled. Texts are the file system's
// bytes as they are: UTF-8, and bytes that are not UTF-8 kept unchanged (a reader decoding
// with surrogate escapes gets every name back exactly). A row without a date has an empty
// date field, a row without a group an empty group field.

#include <ostream>
#include <string>
#include <string_view>

#include "cleaner/FoundFiles.h"

namespace cleaner {

// `text` as one CSV field, appended to `out`.
void AppendCsvField(std::string_view text, std::string& out);

// Writes the header and the rows of `table` in table order. With `forTerminal` every text
// first goes through TerminalText (control bytes become "?", so every record is one line and
// sends the terminal nothing); the bytes are then no longer the file's name.
void WriteCsv(std::ostream& out, const FoundFileTable& table, bool forTerminal = false);

}  // namespace cleaner
