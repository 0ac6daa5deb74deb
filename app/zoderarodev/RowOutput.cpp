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

// The folder texts of the rows, escaped for the output: the drive-letter folder column and
// the native folder with its final "/". Rows of one folder seldom follow each other (twins
// lie in different folders, big files are in size order), so the texts of every folder that
// holds a row are made once, before the rows are written, shared out between two threads.
class FolderTexts {
 public:
  FolderTexts(const cleaner::FoundFileTable& table, Escape escape, bool twoThreads)
      : table_(table), escape_(escape), places_(table.texts->trees.size()) {
    std::vector<std::pair<std::uint8_t, std::uint32_t>> wanted;
    for (const cleaner::FoundFile& row : table.rows) {
      std::vector<Place>& places = places_[row.tree];
      if (places.empty()) places.resize(table.texts->trees[row.tree]->size());
      Place& place = places[row.dir];
      if (place.shownLength != kUnmade) continue;
      place.shownLength = 0;
      wanted.emplace_back(row.tree, row.dir);
    }
    if (!twoThreads) {
      make(wanted, 0, wanted.size(), 0);
      return;
    }
    const std::size_t half = wanted.size() / 2;
    std::thread helper([&] { make(wanted, half, wanted.size(), 1); });
    make(wanted, 0, half, 0);
    helper.join();
  }

  std::string_view shown(const cleaner::FoundFile& row) const {
    const Place& place = places_[row.tree][row.dir];
    return std::string_view(kept_[place.part]).substr(place.offset, place.shownLength);
  }
  std::string_view native(const cleaner::FoundFile& row) const {
    const Place& place = places_[row.tree][row.dir];
    return std::string_view(kept_[place.part])
        .substr(place.offset + place.shownLength, place.nativeLength);
  }

 private:
  static constexpr std::uint32_t kUnmade = 0xffffffffu;
  struct Place {
    std::size_t offset = 0;  // in kept_[part]
    std::uint32_t shownLength = kUnmade;
    std::uint32_t nativeLength = 0;
    std::uint8_t part = 0;
  };

  // Makes the texts of wanted[begin, end) into kept_[part].
  void make(const std::vector<std::pair<std::uint8_t, std::uint32_t>>& wanted, std::size_t begin,
            std::size_t end, std::uint8_t part) {
    std::string& kept = kept_[part];
    std::string raw;
    for (std::size_t k = begin; k < end; ++k) {
      const auto [tree, dir] = wanted[k];
      Place& place = places_[tree][dir];
      place.part = part;
      place.offset = kept.size();
      raw.clear();
      cleaner::AppendFolderText(table_, tree, dir, raw);
      escape_(raw, kept);
      place.shownLength = static_cast<std::uint32_t>(kept.size() - place.offset);
      raw.clear();
      table_.texts->trees[tree]->appendRealPath(dir, raw);
      if (raw.empty() || raw.back() != '/') raw += '/';
      escape_(raw, kept);
      place.nativeLength =
          static_cast<std::uint32_t>(kept.size() - place.offset - place.shownLength);
    }
  }

  const cleaner::FoundFileTable& table_;
  Escape escape_;
  std::vector<std::vector<Place>> places_;  // per tree, per folder
  std::string kept_[2];                     // the texts, one after another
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

// Writes the rows, each made by `row(index, row, scratch, text)` appended to a text buffer,
// in order. Many rows are made in blocks, two blocks at a time on two threads, and each pair
// goes out before the next is made, so the buffers stay a few blocks' worth.
template <class MakeRow>
void writeRows(std::ostream& out, const cleaner::FoundFileTable& table, bool twoThreads,
               MakeRow&& makeRow) {
  constexpr std::size_t kBlock = 4096;
  const std::size_t count = table.rows.size();
  auto make = [&](std::size_t begin, std::size_t end, std::string& text, std::string& scratch) {
    text.clear();
    for (std::size_t i = begin; i < end; ++i) makeRow(i, table.rows[i], scratch, text);
  };
  auto send = [&](const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };
  std::string text[2], scratch[2];
  for (std::size_t begin = 0; begin < count; begin += 2 * kBlock) {
    const std::size_t middle = std::min(count, begin + kBlock);
    const std::size_t end = std::min(count, middle + kBlock);
    if (twoThreads && middle < end) {
      std::thread helper([&] { make(middle, end, text[1], scratch[1]); });
      make(begin, middle, text[0], scratch[0]);
      helper.join();
    } else {
      make(begin, middle, text[0], scratch[0]);
      make(middle, end, text[1], scratch[1]);
    }
    send(text[0]);
    send(text[1]);
  }
}

// Two threads pay only where there are many rows, and only with two processors.
bool useTwoThreads(const cleaner::FoundFileTable& table) {
  return table.rows.size() >= 16384 && std::thread::hardware_concurrency() >= 2;
}

}  // namespace

void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table) {
  const bool twoThreads = useTwoThreads(table);
  const FolderTexts folders(table, AppendTerminalText, twoThreads);
  writeRows(
      out, table, twoThreads,
      [&](std::size_t, const cleaner::FoundFile& row, std::string& scratch, std::string& text) {
        appendNameField(table, row, AppendTerminalText, scratch, text);
        text += '\t';
        text += folders.shown(row);
        text += '\t';
        appendNumber(row.size, text);
        text += '\t';
        if (row.hasDate) AppendDateText(row.date, text);
        text += '\t';
        text += folders.native(row);
        AppendTerminalText(cleaner::LeafOf(table, row), text);
        if (row.group > 0) {
          text += '\t';
          appendNumber(row.group, text);
        }
        text += '\n';
      });
}

void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table) {
  const bool twoThreads = useTwoThreads(table);
  const FolderTexts folders(table, AppendJsonText, twoThreads);
  out << '[';
  writeRows(out, table, twoThreads,
            [&](std::size_t index, const cleaner::FoundFile& row, std::string& scratch,
                std::string& text) {
              text += index == 0 ? "\n  " : ",\n  ";
              text += "{\"name\": \"";
              appendNameField(table, row, AppendJsonText, scratch, text);
              text += "\", \"directory\": \"";
              text += folders.shown(row);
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
              text += folders.native(row);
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
