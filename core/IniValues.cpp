/*
 * Converts profile-file texts to numbers and flags and back. IniToInt reads decimal or prefixed
 * hex into a 64-bit value and returns the caller's default on any bad digit or overflow. IniToBool
 * parses twice with two defaults.
 */
#include "core/IniValues.h"

namespace core {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::int32_t IniToInt(const std::string& text, std::int32_t defaultValue) {
  std::size_t pos = 0;
  int base = 10;
  bool negative = false;
  // "0x" is tested before a lone 'x', and a sign is accepted only with decimal digits, so "-$10"
  // gives the default.
  if (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0) {
    base = 16;
    pos = 2;
  } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
    base = 16;
    pos = 1;
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  // A text that is empty or holds only a prefix or sign has no digits, so it gives the default.
  if (pos >= text.size()) return defaultValue;

  std::uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    int digit = hexDigit(text[pos]);
    if (digit < 0 || digit >= base) return defaultValue;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Stopping past 32 bits keeps the 64-bit value from overflowing, however many digits follow.
    if (value > 0xFFFFFFFFull) return defaultValue;
  }
  if (base == 16) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (negative) {
    // 0x80000000 passes only here: -2147483648 fits an int32, +2147483648 does not.
    if (value > 0x80000000ull) return defaultValue;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  if (value > 0x7FFFFFFFull) return defaultValue;
  return static_cast<std::int32_t>(value);
}

bool IniToBool(const std::string& text, bool defaultValue) {
  // Two different defaults tell "not a number" apart from every real value.
  std::int32_t first = IniToInt(text, 0);
  std::int32_t second = IniToInt(text, 1);
  if (first != second) return defaultValue;
  return first != 0;
}

std::string IntToIni(std::int32_t value) { return std::to_string(value); }

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace core
