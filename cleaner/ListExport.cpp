/*
 * Picks a list format from a file name, renders the result table as CSV or JSON text, and saves
 * that text through platform::writeOwnFile with mode 0600.
 */
#include "cleaner/ListExport.h"

#include <sstream>

#include "cleaner/RowCsv.h"
#include "cleaner/RowOutput.h"
#include "platform/AsciiCase.h"
#include "platform/OwnFiles.h"

namespace cleaner {
namespace {

// Letters are compared after ASCII upper-casing, so "LIST.JSON" ends with ".json"; a text shorter
// than the ending never does.
bool endsWithFolded(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (platform::UpperAsciiLetter(text[text.size() - ending.size() + i]) !=
        platform::UpperAsciiLetter(ending[i]))
      return false;
  return true;
}

}  // namespace

ListFormat ListFormatFor(const std::string& path, ListFormat chosen) {
  // A name ending in neither extension keeps the format chosen in the dialog.
  if (endsWithFolded(path, ".json")) return ListFormat::Json;
  if (endsWithFolded(path, ".csv")) return ListFormat::Csv;
  return chosen;
}

std::string RowListText(const FoundFileTable& table, ListFormat format) {
  std::ostringstream text;
  if (format == ListFormat::Json)
    WriteJson(text, table);
  else
    WriteCsv(text, table);
  return std::move(text).str();
}

bool SaveRowList(const FoundFileTable& table, const std::string& path, ListFormat format,
                 std::string& refusal) {
  return platform::writeOwnFile(path, RowListText(table, format), 0600, refusal);
}

}  // namespace cleaner
