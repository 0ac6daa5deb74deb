#pragma once
// "Uložit seznam…": the result list's rows, in the order shown, saved as CSV (RowCsv.h) or as
// the JSON array of `zoderarodev --json` (RowOutput.h), byte for byte what the command line
// prints. The file is written as the program's own files are (platform/OwnFiles.h): into a
// folder of the user's own that no one else may write, through a temporary file renamed into
// place, never through another user's file or symbolic link.

#include <string>

#include "cleaner/FoundFiles.h"

namespace cleaner {

enum class ListFormat { Csv, Json };

// The format for the file name `path`: JSON for a name ending in ".json", CSV for one ending
// in ".csv" (either in any case), otherwise `chosen` (the file type picked in the dialog).
ListFormat ListFormatFor(const std::string& path, ListFormat chosen);

// The whole text of the list in `format`.
std::string RowListText(const FoundFileTable& table, ListFormat format);

// Writes RowListText to `path` (a native path; a new file readable by the user only). False
// with `refusal` set (one Czech sentence naming the path) when it cannot be written; an
// existing file is then left as it was.
bool SaveRowList(const FoundFileTable& table, const std::string& path, ListFormat format,
                 std::string& refusal);

}  // namespace cleaner
