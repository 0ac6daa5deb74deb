#pragma once
// The texts the drive list shows for sizes and serial numbers.

#include <cstdint>
#include <string>

#include "core/Settings.h"

namespace core {

// Inserts "," as thousands separators into the integer part of a number text (the digits
// before the first "."): "1234567" -> "1,234,567", "1234.56" -> "1,234.56", "123" unchanged.
void SetDots(std::string& text);

// freeBytes / unit divisor, rounded to the nearest whole number with exact halves going to
// the even neighbour, as a 64-bit decimal integer with thousands separators.
// In kB: 1536 -> "2", 2560 -> "2", 3584 -> "4".
std::string FreeFigure(long double freeBytes, SizeUnit unit);

// free / total * 100 truncated toward zero, as a plain decimal integer ("99" for 99.97).
// "0" when the total is not positive (no division by zero).
std::string PercentFigure(long double freeBytes, long double totalBytes);

// The serial number's two texts: `text` "0A1B-2C3D"; `hex` the eight upper-case digits plus
// one blank with the leading "0" characters removed ("A1B2C3D ", for 0 a single blank).
void SerialTexts(std::uint32_t serial, std::string& text, std::string& hex);

}  // namespace core
