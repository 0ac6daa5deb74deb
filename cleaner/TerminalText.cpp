/*
 * Makes text fit to show on a terminal by replacing control characters with "?".
 * AppendTerminalText scans the text, copies each run of printable ASCII whole and asks Utf8Length
 * how long every other character is. TerminalText and TerminalLine build on it, the latter first
 * turning line breaks into blanks.
 */
#include "cleaner/TerminalText.h"

namespace cleaner {

std::size_t Utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  unsigned minimum;
  unsigned code;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    code = lead & 0x07;
  } else
    return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects overlong forms, code points past U+10FFFF and surrogates. For example, C0 80 decodes
  // to 0, which is below the minimum 0x80, so it gives 0.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string TerminalText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  AppendTerminalText(text, shown);
  return shown;
}

std::string TerminalLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In a "\r\n" pair the "\r" is dropped, so the pair becomes a single blank.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    line += text[i] == '\n' ? ' ' : text[i];
  }
  return TerminalText(line);
}

void AppendTerminalText(std::string_view text, std::string& shown) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {  // a run of printable ASCII, most of every name, at once
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x20 &&
             static_cast<unsigned char>(text[end]) < 0x7F)
        ++end;
      shown.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const std::size_t length = Utf8Length(text, i);
    // C2 followed by 80 to 9F encodes U+0080 to U+009F, the C1 controls; an invalid byte in 0x80
    // to 0x9F counts alone. For example, C2 85 becomes one "?".
    const bool control = length == 0 ? c >= 0x80 && c <= 0x9F
                                     : (length == 1 && (c < 0x20 || c == 0x7F)) ||
                                           (length == 2 && c == 0xC2 &&
                                            static_cast<unsigned char>(text[i + 1]) <= 0x9F);
    if (control)
      shown += '?';
    else
      shown.append(text.substr(i, length == 0 ? 1 : length));
    // An invalid byte advances by one, so the byte after it is examined on its own.
    i += length == 0 ? 1 : length;
  }
}

}  // namespace cleaner
