/*
 * Tests the Linux command-line splitting. splitProgram separates a program from its arguments,
 * asking a caller-given check which texts name a file; splitArguments breaks the rest into words
 * by the Windows runtime's quoting rules. Each table case runs under SCOPED_TRACE, so a failure
 * names its input.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/linux/CommandLine.h"

using platform::native::splitArguments;
using platform::native::splitProgram;

TEST(CommandLine, ProgramIsTheQuotedTextOrTheFirstPrefixThatNamesAFile) {
  const std::set<std::string> files = {"C:\\Program Files\\My App\\run.exe", "tool", "a b"};
  // This lambda stands in for the file system: only the three texts in `files` name a file. So "a
  // b c" splits after "a b", because "a" names none.
  auto namesFile = [&](const std::string& text) { return files.count(text) > 0; };
  struct Case {
    const char* line;
    const char* program;
    const char* arguments;
    // found is false when nothing names a file; program then still holds the quoted text or the
    // first word, as the last four cases show.
    bool found;
  };
  const Case cases[] = {
      {"C:\\Program Files\\My App\\run.exe -x /y", "C:\\Program Files\\My App\\run.exe", "-x /y",
       true},
      {"\"C:\\Program Files\\My App\\run.exe\"-x", "C:\\Program Files\\My App\\run.exe", "-x",
       true},
      {"\"a b\"  c d", "a b", "c d", true},
      {"  tool   one  two  ", "tool", "one  two", true},
      {"tool", "tool", "", true},
      {"a b c", "a b", "c", true},  // "a" is no file, "a b" is
      {"missing thing here", "missing", "thing here", false},
      {"\"missing quoted\" x", "missing quoted", "x", false},
      {"\"unclosed quote", "unclosed quote", "", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto split = splitProgram(c.line, namesFile);
    EXPECT_EQ(split.program, c.program);
    EXPECT_EQ(split.arguments, c.arguments);
    EXPECT_EQ(split.found, c.found);
  }
}

TEST(CommandLine, ArgumentsFollowTheWindowsRuntimeRules) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"/n C: D: ", {"/n", "C:", "D:"}},
      {"\"C:\\My Files\\a.txt\"", {"C:\\My Files\\a.txt"}},
      {"C:\\dir\\ x", {"C:\\dir\\", "x"}},     // backslashes before no quote stay
      {"a\\\\\"b c\"", {"a\\b c"}},            // 2n backslashes + quote: n, quote opens
      {"a\\\"b", {"a\"b"}},                    // 2n+1: n and a literal quote
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // "" inside quotes
      {"\"\" x", {"", "x"}},                   // an empty quoted word counts
      {"a\tb", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(splitArguments(c.text), c.words);
  }
}
