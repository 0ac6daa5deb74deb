#include "cleaner/RowOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cleaner/FileFacts.h"
#include "cleaner/TerminalText.h"

namespace cleaner {
std::string DateText(double days) {
  std::string text;
  AppendDateText(days, text);
  return text;
}

void AppendDateText(double days, std::string& out) {
  long long seconds = std::llround((days - static_cast<double>(cleaner::kUnixEpochDay)) * 86400.0);
  long long dayNumber = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  long long secondOfDay = seconds - dayNumber * 86400;
  const cleaner::CivilDate date = cleaner::CivilFromDays(dayNumber);
  const int year = static_cast<int>(date.year);
  const unsigned month = date.month;
  const unsigned day = date.day;
  const int hour = static_cast<int>(secondOfDay / 3600);
  const int minute = static_cast<int>(secondOfDay / 60 % 60);
  const int second = static_cast<int>(secondOfDay % 60);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", year,
                                   month % 100u, day % 100u, hour % 100, minute, second);
  out.append(text, static_cast<std::size_t>(std::max(0, std::min<int>(length, sizeof text - 1))));
}

std::string TsvField(const std::string& text) { return TerminalText(text); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  AppendJsonText(text, out);
  out += '"';
  return out;
}

void AppendJsonText(std::string_view text, std::string& out) {
  // Printable ASCII other than '"' and '\\' goes out as it is, a run at a time.
  auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (plain(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && plain(static_cast<unsigned char>(text[end]))) ++end;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control character: the same character, escaped, so the text stays exact but
      // never reaches a terminal raw.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += escape;
    } else if (length > 1) {
      out.append(text, i, length);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
    i += length;
  }
}

namespace {

// The one output buffer: fields are appended to `text`, which goes out in large pieces.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::ostream& out) : out_(out) { text.reserve(kPiece + 4096); }
  // After each row: sends the text once it holds a piece's worth.
  void rowDone() {
    if (text.size() >= kPiece) flush();
  }
  void flush() {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
  }
  std::string text;

 private:
  static constexpr std::size_t kPiece = 1 << 16;
  std::ostream& out_;
};

// The folder texts of a row, escaped for the output: the drive-letter folder column and the
// native folder with its final "/", made again only when the folder changes from the last
// row's.
class FolderTexts {
 public:
  using Escape = void (*)(std::string_view, std::string&);
  FolderTexts(const cleaner::FoundFileTable& table, Escape escape)
      : table_(table), escape_(escape) {}

  void moveTo(const cleaner::FoundFile& row) {
    if (valid_ && row.tree == tree_ && row.dir == dir_) return;
    valid_ = true;
    tree_ = row.tree;
    dir_ = row.dir;
    raw_.clear();
    cleaner::AppendFolderText(table_, row.tree, row.dir, raw_);
    shown.clear();
    escape_(raw_, shown);
    raw_.clear();
    table_.texts->trees[row.tree]->appendRealPath(row.dir, raw_);
    if (raw_.empty() || raw_.back() != '/') raw_ += '/';
    native.clear();
    escape_(raw_, native);
  }

  std::string shown;   // the folder column
  std::string native;  // the native path up to the file's name

 private:
  const cleaner::FoundFileTable& table_;
  Escape escape_;
  bool valid_ = false;
  std::uint8_t tree_ = 0;
  std::uint32_t dir_ = 0;
  std::string raw_;
};

template <typename Number>
void appendNumber(Number value, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The name column of `row`, escaped; `scratch` is reused for the lower-cased name.
void appendNameField(const cleaner::FoundFileTable& table, const cleaner::FoundFile& row,
                     FolderTexts::Escape escape, std::string& scratch, std::string& out) {
  if (table.texts->keepCase) {
    escape(cleaner::LeafOf(table, row), out);
    return;
  }
  scratch.clear();
  cleaner::AppendName(table, row, scratch);
  escape(scratch, out);
}

void appendJsonString(std::string_view text, std::string& out) {
  out += '"';
  AppendJsonText(text, out);
  out += '"';
}

}  // namespace

void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table) {
  OutputBuffer buffer(out);
  std::string& text = buffer.text;
  FolderTexts folder(table, AppendTerminalText);
  std::string scratch;
  for (const cleaner::FoundFile& row : table.rows) {
    folder.moveTo(row);
    appendNameField(table, row, AppendTerminalText, scratch, text);
    text += '\t';
    text += folder.shown;
    text += '\t';
    appendNumber(row.size, text);
    text += '\t';
    if (row.hasDate) AppendDateText(row.date, text);
    text += '\t';
    text += folder.native;
    AppendTerminalText(cleaner::LeafOf(table, row), text);
    if (row.group > 0) {
      text += '\t';
      appendNumber(row.group, text);
    }
    text += '\n';
    buffer.rowDone();
  }
  buffer.flush();
}

void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table) {
  OutputBuffer buffer(out);
  std::string& text = buffer.text;
  FolderTexts folder(table, AppendJsonText);
  std::string scratch;
  text += '[';
  bool first = true;
  for (const cleaner::FoundFile& row : table.rows) {
    folder.moveTo(row);
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += "{\"name\": \"";
    appendNameField(table, row, AppendJsonText, scratch, text);
    text += "\", \"directory\": \"";
    text += folder.shown;
    text += "\", \"size\": ";
    appendNumber(row.size, text);
    text += ", \"date\": ";
    if (row.hasDate) {
      scratch.clear();
      AppendDateText(row.date, scratch);
      appendJsonString(scratch, text);
    } else {
      text += "null";
    }
    text += ", \"path\": \"";
    text += folder.native;
    AppendJsonText(cleaner::LeafOf(table, row), text);
    text += '"';
    if (row.group > 0) {
      text += ", \"group\": ";
      appendNumber(row.group, text);
    }
    text += '}';
    buffer.rowDone();
  }
  text += first ? "]\n" : "\n]\n";
  buffer.flush();
}

}  // namespace cleaner
