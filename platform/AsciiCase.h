#pragma once
// Case changes that touch only the letters A to Z: drive letters, settings keys, masks and
// found paths compare this way, whatever the locale and whatever bytes a UTF-8 name holds.

#include <string>

namespace platform {

// `text` with "A".."Z" turned into "a".."z"; every other byte unchanged.
inline std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "a".."z" as "A".."Z"; any other character unchanged.
inline char UpperAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace platform
