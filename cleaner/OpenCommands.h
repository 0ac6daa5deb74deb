#pragma once
// Command lines of the result list's open commands.

#include <string>

namespace cleaner {

// "notepad.exe" followed by the file's path as one quoted argument. A '"' inside the path
// (possible in Linux names) is written as \" and a backslash before it doubled, so the
// platform's Windows-style splitting gives back exactly the path.
std::string NotepadCommandLine(const std::string& path);

}  // namespace cleaner
