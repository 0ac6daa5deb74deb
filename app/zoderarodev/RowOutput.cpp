#include "app/zoderarodev/RowOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>
#include <vector>

#include "app/zoderarodev/TerminalText.h"
#include "cleaner/FileFacts.h"

namespace cli {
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
  if (year >= 0 && year <= 9999) {
    // The usual case, digit by digit: the same text as the format below.
    char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                     ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
    auto put = [&](int at, unsigned value, int digits) {
      for (int k = digits - 1; k >= 0; --k, value /= 10)
        text[at + k] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(year), 4);
    put(5, month % 100u, 2);
    put(8, day % 100u, 2);
    put(11, static_cast<unsigned>(hour % 100), 2);
    put(14, static_cast<unsigned>(minute), 2);
    put(17, static_cast<unsigned>(second), 2);
    out.append(text, sizeof text);
    return;
  }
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

using Escape = void (*)(std::string_view, std::string&);

// The folder texts of a row, escaped for the output: the drive-letter folder column and the
// native folder with its final "/". Both are put together from the row's tree in one climb
// from the folder to its root, for each row (rows of one folder seldom follow each other:
// twins lie in different folders, big files are in size order), so the output needs no
// memory for them beyond one row's.
class FolderTexts {
 public:
  FolderTexts(const cleaner::FoundFileTable& table, Escape escape)
      : table_(table), escape_(escape) {}

  // Makes the texts of `row`'s folder (unless they are the last row's).
  void moveTo(const cleaner::FoundFile& row) {
    if (valid_ && row.tree == tree_ && row.dir == dir_) return;
    valid_ = true;
    tree_ = row.tree;
    dir_ = row.dir;
    const cleaner::DirList& tree = *table_.texts->trees[row.tree];
    chain_.clear();
    std::uint32_t root = row.dir;
    for (; !tree.isRoot(root); root = tree.parent(root)) chain_.push_back(root);
    shown_.clear();
    tree.appendPath(root, shown_);  // the root's drive-letter path, "\\" at its end
    native_.assign(tree.name(root));
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
      const std::string_view name = tree.name(*it);
      shown_.append(name);
      shown_ += '\\';
      if (native_.empty() || native_.back() != '/') native_ += '/';
      native_.append(name);
    }
    if (native_.empty() || native_.back() != '/') native_ += '/';
    if (!table_.texts->keepCase)
      for (char& c : shown_)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    shownPlain_ = plain(shown_);
    nativePlain_ = plain(native_);
  }

  void appendShown(std::string& out) const { append(shown_, shownPlain_, out); }
  void appendNative(std::string& out) const { append(native_, nativePlain_, out); }

 private:
  // Whether `text` is the same escaped: printable ASCII alone (nearly every path), without
  // the quote and backslash that JSON escapes.
  bool plain(std::string_view text) const {
    const bool json = escape_ != AppendTerminalText;
    for (const char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x7F || (json && (b == '"' || b == '\\'))) return false;
    }
    return true;
  }
  void append(const std::string& text, bool isPlain, std::string& out) const {
    if (isPlain)
      out += text;
    else
      escape_(text, out);
  }

  const cleaner::FoundFileTable& table_;
  Escape escape_;
  bool valid_ = false;
  std::uint8_t tree_ = 0;
  std::uint32_t dir_ = 0;
  std::vector<std::uint32_t> chain_;  // the folders below the root, deepest first
  std::string shown_, native_;
  bool shownPlain_ = true, nativePlain_ = true;
};

template <typename Number>
void appendNumber(Number value, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The name column of `row`, escaped; `scratch` is reused for the lower-cased name.
void appendNameField(const cleaner::FoundFileTable& table, const cleaner::FoundFile& row,
                     Escape escape, std::string& scratch, std::string& out) {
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

// Two threads pay only where there are many rows, and only with two processors.
bool useTwoThreads(const cleaner::FoundFileTable& table) {
  return table.rows.size() >= 16384 && std::thread::hardware_concurrency() >= 2;
}

// Writes the rows, each made by `makeRow(index, row, folders, scratch, text)` appended to a
// text buffer, in order. Many rows are made in two blocks at a time, the second on a thread
// of its own, and each pair goes out before the next is made; a block holds about
// kBlockBytes of text (its number of rows follows the length of the rows so far), so the
// buffers stay small however long the paths are.
template <class MakeRow>
void writeRows(std::ostream& out, const cleaner::FoundFileTable& table, Escape escape,
               MakeRow&& makeRow) {
  constexpr std::size_t kBlockBytes = 1 << 19;
  const bool twoThreads = useTwoThreads(table);
  const std::size_t count = table.rows.size();
  FolderTexts folders[2] = {{table, escape}, {table, escape}};
  std::string scratch[2];
  auto make = [&](std::size_t begin, std::size_t end, std::string& text, int part) {
    text.clear();
    for (std::size_t i = begin; i < end; ++i) {
      folders[part].moveTo(table.rows[i]);
      makeRow(i, table.rows[i], folders[part], scratch[part], text);
    }
  };
  auto send = [&](const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  std::string text[2];
  std::size_t rowsPerBlock = 256;
  for (std::size_t begin = 0, end = 0; begin < count; begin = end) {
    const std::size_t middle = std::min(count, begin + rowsPerBlock);
    end = std::min(count, middle + rowsPerBlock);
    if (twoThreads && middle < end) {
      std::thread helper([&] { make(middle, end, text[1], 1); });
      make(begin, middle, text[0], 0);
      helper.join();
    } else {
      make(begin, middle, text[0], 0);
      make(middle, end, text[1], 1);
    }
    send(text[0]);
    send(text[1]);
    const std::size_t bytesPerRow = (text[0].size() + text[1].size()) / (end - begin) + 1;
    rowsPerBlock = std::clamp<std::size_t>(kBlockBytes / bytesPerRow, 64, 1 << 16);
  }
}

}  // namespace

void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table) {
  writeRows(out, table, AppendTerminalText,
            [&](std::size_t, const cleaner::FoundFile& row, FolderTexts& folders,
                std::string& scratch, std::string& text) {
              appendNameField(table, row, AppendTerminalText, scratch, text);
              text += '\t';
              folders.appendShown(text);
              text += '\t';
              appendNumber(row.size, text);
              text += '\t';
              if (row.hasDate) AppendDateText(row.date, text);
              text += '\t';
              folders.appendNative(text);
              AppendTerminalText(cleaner::LeafOf(table, row), text);
              if (row.group > 0) {
                text += '\t';
                appendNumber(row.group, text);
              }
              text += '\n';
            });
}

void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table) {
  out << '[';
  writeRows(out, table, AppendJsonText,
            [&](std::size_t index, const cleaner::FoundFile& row, FolderTexts& folders,
                std::string& scratch, std::string& text) {
              text += index == 0 ? "\n  " : ",\n  ";
              text += "{\"name\": \"";
              appendNameField(table, row, AppendJsonText, scratch, text);
              text += "\", \"directory\": \"";
              folders.appendShown(text);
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
              folders.appendNative(text);
              AppendJsonText(cleaner::LeafOf(table, row), text);
              text += '"';
              if (row.group > 0) {
                text += ", \"group\": ";
                appendNumber(row.group, text);
              }
              text += '}';
            });
  out << (table.rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace cli
