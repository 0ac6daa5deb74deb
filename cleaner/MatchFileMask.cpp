/*
 * Matches one file name against one mask by splitting both into a base and a last extension and
 * comparing each half on its own, with "*" and "?" after ASCII lower-casing.
 */
#include "cleaner/MatchFileMask.h"

#include <algorithm>

#include "platform/AsciiCase.h"

namespace cleaner {

namespace {

// Position where the extension of `path` starts (its last "."), or npos when no "." stands
// after the last "\" or ":".
std::size_t extensionStart(const std::string& path) {
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos) return std::string::npos;
  std::size_t separator = path.find_last_of("\\:");
  // A separator after the last dot means that dot belongs to a folder name: "a.b\c" has no
  // extension.
  if (separator != std::string::npos && separator > dot) return std::string::npos;
  return dot;
}

void splitBaseExt(const std::string& text, std::string& base, std::string& ext) {
  std::size_t dot = extensionStart(text);
  if (dot == std::string::npos) {
    base = text;
    ext.clear();
  } else {
    base = text.substr(0, dot);
    // The extension keeps its dot, so "x.txt" gives base "x" and extension ".txt".
    ext = text.substr(dot);
  }
}

}  // namespace

bool MatchMaskPart(const std::string& maskPart, const std::string& textPart) {
  if (maskPart.empty() || textPart.empty()) return false;
  const std::string mask = platform::LowerAscii(maskPart);
  const std::string text = platform::LowerAscii(textPart);
  std::size_t i = 0;
  for (; i < mask.size() && i < text.size(); ++i) {
    if (mask[i] == '*') return true;
    if (mask[i] != '?' && mask[i] != text[i]) return false;
  }
  if (i < mask.size() && mask[i] == '*') return true;
  // Every compared position agreed, so only equal lengths match: "ab" against "abc" fails.
  return mask.size() == text.size();
}

bool MatchFileMask(const std::string& mask, const std::string& fileName) {
  // Only the name is cut to its last component; the mask is not.
  std::size_t separator = fileName.find_last_of("\\:");
  const std::string name =
      separator == std::string::npos ? fileName : fileName.substr(separator + 1);
  std::string base, ext, maskBase, maskExt;
  splitBaseExt(name, base, ext);
  splitBaseExt(mask, maskBase, maskExt);
  // Example: mask "*.txt" with "A.TXT" gives bases "*" and "A", matched at once by the "*", and
  // extensions ".txt" and ".TXT", equal after lower-casing.
  return MatchMaskPart(maskBase, base) && MatchMaskPart(maskExt, ext);
}

}  // namespace cleaner
