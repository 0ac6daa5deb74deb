#pragma once
// Splitting a command line the way WinExec does: first the program, then the arguments.

#include <functional>
#include <string>
#include <vector>

namespace platform::native {

struct SplitCommand {
  std::string program;    // the program text as written (quotes removed)
  std::string arguments;  // the rest of the line, leading blanks removed
  bool found = false;     // `program` is the prefix that names a file
};

// A line starting with '"' names the program up to the next '"' (or the end of the line);
// `found` then says what `namesFile` answers for it. Otherwise longer and longer prefixes
// ending at a blank are offered to `namesFile`, and the whole line last; the first it
// accepts is the program. When it accepts none, `program` is the first word and `found`
// is false.
SplitCommand splitProgram(const std::string& line,
                          const std::function<bool(const std::string&)>& namesFile);

// Splits the argument text into words with the Windows C runtime rules: blanks and tabs
// separate words outside double quotes; '"' starts and ends quoting; "" inside quotes is a
// literal '"'; 2n backslashes before '"' give n backslashes, 2n+1 give n and a literal '"';
// other backslashes are plain characters (so "C:\dir\" stays as written).
std::vector<std::string> splitArguments(const std::string& arguments);

}  // namespace platform::native
