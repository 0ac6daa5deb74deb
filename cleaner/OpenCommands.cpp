#include "cleaner/OpenCommands.h"

namespace cleaner {

std::string NotepadCommandLine(const std::string& path) {
  std::string line = "notepad.exe \"";
  std::size_t backslashes = 0;
  for (char c : path) {
    if (c == '\\') {
      ++backslashes;
      line += c;
      continue;
    }
    // Backslashes only count as escapes right before a quote: double them there.
    if (c == '"') line.append(backslashes + 1, '\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes, '\\');  // before the closing quote as well
  return line + "\"";
}

}  // namespace cleaner
