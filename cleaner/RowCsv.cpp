/*
 * Writes a found-file table as CSV text. Records are built in one string buffer that goes to the
 * stream each time it reaches about 64 KiB, and once more at the end. AppendCsvField decides
 * whether a field needs quotes and doubles any quotes inside it. WriteCsv can first pass each text
 * through the terminal filter.
 */
#include "cleaner/RowCsv.h"

#include <algorithm>
#include <charconv>

#include "cleaner/RowOutput.h"
#include "cleaner/TerminalText.h"

namespace cleaner {
namespace {

constexpr std::size_t kPiece = 1 << 16;

template <typename Number>
void appendNumber(Number value, std::string& out) {
  // Room for every digit and the sign of any 64-bit integer, which takes at most 20 characters.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void AppendCsvField(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out += '"';
  for (std::size_t from = 0;;) {
    const std::size_t quote = text.find('"', from);
    // When a quote is found, the piece includes that quote, and the line after adds a second one.
    // For example, a"b becomes "a""b".
    out.append(text.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from));
    if (quote == std::string_view::npos) break;
    out += '"';
    from = quote + 1;
  }
  out += '"';
}

void WriteCsv(std::ostream& out, const FoundFileTable& table, bool forTerminal) {
  // The group column appears only if at least one row has a group above zero.
  const bool grouped = std::any_of(table.rows.begin(), table.rows.end(),
                                   [](const FoundFile& row) { return row.group > 0; });
  std::string text =
      grouped ? "name,directory,size,date,path,group\r\n" : "name,directory,size,date,path\r\n";
  // Holds a full piece plus up to 4096 bytes more before the buffer is flushed.
  text.reserve(kPiece + 4096);
  std::string raw, shown;
  auto field = [&](const std::string& value) {
    if (!forTerminal) return AppendCsvField(value, text);
    shown.clear();
    AppendTerminalText(value, shown);
    AppendCsvField(shown, text);
  };
  for (const FoundFile& row : table.rows) {
    raw.clear();
    AppendName(table, row, raw);
    field(raw);
    text += ',';
    raw.clear();
    AppendFolderText(table, row.tree, row.dir, raw);
    field(raw);
    text += ',';
    appendNumber(row.size, text);
    text += ',';
    // A row without a date leaves an empty field between the commas.
    if (row.hasDate) AppendDateText(row.date, text);
    text += ',';
    raw.clear();
    AppendNativePath(table, row, raw);
    field(raw);
    if (grouped) {
      text += ',';
      if (row.group > 0) appendNumber(row.group, text);
    }
    text += "\r\n";
    // Flushes as soon as the buffer reaches kPiece, so the buffer's size stays bounded.
    if (text.size() >= kPiece) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  // Writes what is left, which is the header alone when the table has no rows.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace cleaner
