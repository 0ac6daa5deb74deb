#pragma once
// UTF-8 texts measured in bytes: the platform's fixed-size buffers (a volume label, a profile
// value) hold bytes, and a text cut to fit one must not end in half a character.

#include <cstddef>
#include <string>

namespace platform {

// True for the second and later bytes of a multi-byte UTF-8 character.
inline bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `text` cut to at most `limit` bytes, before the character the limit would split.
inline std::string CutUtf8(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && IsUtf8Continuation(text[cut])) --cut;
  return text.substr(0, cut);
}

}  // namespace platform
