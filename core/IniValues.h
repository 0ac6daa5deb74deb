#pragma once
// How the program turns profile-file texts into numbers and booleans, and back. This is the
// program's own rule, not the profile reader's: an optional sign and decimal digits, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Anything else, trailing garbage
// included, gives the caller's default.

#include <cstdint>
#include <string>

namespace core {

// The number in `text`, or `defaultValue` when the text is not a number or does not fit
// a signed 32-bit integer (hexadecimal takes up to 32 bits and wraps, so "$FFFFFFFF" is -1).
std::int32_t IniToInt(const std::string& text, std::int32_t defaultValue);

// A number as above, any value other than 0 meaning true; not a number gives the default.
bool IniToBool(const std::string& text, bool defaultValue);

// Written forms: decimal, and "1" / "0".
std::string IntToIni(std::int32_t value);
inline std::string BoolToIni(bool value) { return value ? "1" : "0"; }

// Upper-cases the letters a to z only, as every name and path comparison of the program does.
std::string UpperAscii(std::string text);

}  // namespace core
