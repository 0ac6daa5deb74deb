/*
 * Folds names into lower-case code points for case-insensitive comparison: FoldName decodes UTF-8
 * and passes each code point through FoldCodePoint, turning each byte that fails to decode into
 * its own replacement value.
 */
#include "cleaner/NameFolding.h"

namespace cleaner {

char32_t FoldCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  // Latin-1 capitals from 0xC0 to 0xDE move 32 up, all but the multiplication sign 0xD7.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs an upper-case letter with the lower-case one after it; the
    // pairs start on even code points except in the two odd-aligned runs below.
    bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // 0x178 folds to 0xFF, outside this block.
    if (c == 0x178) return 0xFF;
    // These have no partner in the pairing scheme and stay as they are.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Example: in an odd run 0x139 becomes 0x13A; elsewhere 0x100 becomes 0x101.
    if (oddRun) return (c % 2 == 1) ? c + 1 : c;
    return (c % 2 == 0) ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;  // Greek
  if (c >= 0x410 && c <= 0x42F) return c + 32;                // Cyrillic
  // 0x400 to 0x40F fold to 0x450 to 0x45F.
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

void FoldName(std::string_view bytes, std::u32string& out) {
  out.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back((b >= 'A' && b <= 'Z') ? char32_t(b + 32) : char32_t(b));
      ++i;
      continue;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // 0xC0, 0xC1, 0xF5 and above, and continuation bytes leave len at 0, so they are invalid.
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F, minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F, minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07, minimum = 0x10000;
    }
    bool valid = len != 0 && i + len <= n;
    for (std::size_t k = 1; valid && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // surrogates.
    if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
      // Only the leading byte is replaced; decoding resumes at the next byte, so its continuation
      // bytes get replacements of their own.
      out.push_back(char32_t(0xDC80 + b));
      ++i;
      continue;
    }
    out.push_back(FoldCodePoint(cp));
    i += len;
  }
}

}  // namespace cleaner
