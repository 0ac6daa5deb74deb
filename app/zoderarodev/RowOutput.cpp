#include "app/zoderarodev/RowOutput.h"

#include <cmath>
#include <cstdio>

#include "app/zoderarodev/TerminalText.h"
#include "cleaner/FileFacts.h"

namespace cli {
std::string DateText(double days) {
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
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", year, month % 100u, day % 100u,
                hour % 100, minute, second);
  return text;
}

std::string TsvField(const std::string& text) { return TerminalText(text); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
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
  out += '"';
  return out;
}

void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table) {
  for (const cleaner::FoundFile& row : table.rows) {
    out << TsvField(row.name) << '\t' << TsvField(row.directory) << '\t' << row.size << '\t'
        << (row.hasDate ? DateText(row.date) : std::string()) << '\t' << TsvField(row.realPath);
    if (row.group > 0) out << '\t' << row.group;
    out << '\n';
  }
}

void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table) {
  out << '[';
  bool first = true;
  for (const cleaner::FoundFile& row : table.rows) {
    out << (first ? "\n  " : ",\n  ");
    first = false;
    out << "{\"name\": " << JsonString(row.name) << ", \"directory\": " << JsonString(row.directory)
        << ", \"size\": " << row.size
        << ", \"date\": " << (row.hasDate ? JsonString(DateText(row.date)) : std::string("null"))
        << ", \"path\": " << JsonString(row.realPath);
    if (row.group > 0) out << ", \"group\": " << row.group;
    out << '}';
  }
  out << (first ? "]\n" : "\n]\n");
}

}  // namespace cli
