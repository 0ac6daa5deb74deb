/*
 * Splits a command line in two steps: splitProgram finds where the program ends by asking a
 * caller's callback which prefixes name a file, and splitArguments breaks the remainder into words
 * with the Windows C runtime quoting rules.
 */
#include "platform/linux/CommandLine.h"

namespace platform::native {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimLeft(const std::string& text, std::size_t from) {
  while (from < text.size() && isBlank(text[from])) ++from;
  // The min keeps substr from throwing when `from` starts past the end.
  return text.substr(std::min(from, text.size()));
}
}  // namespace

SplitCommand splitProgram(const std::string& line,
                          const std::function<bool(const std::string&)>& namesFile) {
  const std::string text = trimLeft(line, 0);
  SplitCommand result;
  if (!text.empty() && text[0] == '"') {
    const std::size_t close = text.find('"', 1);
    // Example: the line "\"a b\" x" has close 4, so the program is the 3 characters "a b" and the
    // arguments are "x"; with no closing quote the program runs to the end and the arguments are
    // empty.
    result.program = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    result.arguments = close == std::string::npos ? std::string() : trimLeft(text, close + 1);
    result.found = namesFile(result.program);
    return result;
  }

  std::size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  // Example: "a b  c" offers "a", "a b" and "a b  c", skipping the second blank of the run. An
  // empty line offers nothing and falls through with an empty program.
  for (std::size_t i = 1; i <= end; ++i) {
    // A prefix ends at the first blank of each run of blanks, and at the end of the line.
    if (i < end && !(isBlank(text[i]) && !isBlank(text[i - 1]))) continue;
    const std::string candidate = text.substr(0, i);
    if (namesFile(candidate)) {
      result.program = candidate;
      // Cut at `end` so trailing blanks never reach the arguments.
      result.arguments = trimLeft(text.substr(0, end), i);
      result.found = true;
      return result;
    }
  }
  std::size_t word = 0;
  while (word < end && !isBlank(text[word])) ++word;
  result.program = text.substr(0, word);
  result.arguments = trimLeft(text.substr(0, end), word);
  return result;
}

std::vector<std::string> splitArguments(const std::string& arguments) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < arguments.size();) {
    const char c = arguments[i];
    if (!quoted && isBlank(c)) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    // Set even for a quote, so the argument text "\"\"" yields one empty word.
    inWord = true;
    // Example: three backslashes then a quote give one backslash and a literal quote; two give one
    // backslash and leave the quote to toggle quoting in the next round.
    if (c == '\\') {
      std::size_t count = 0;
      while (i < arguments.size() && arguments[i] == '\\') ++count, ++i;
      if (i < arguments.size() && arguments[i] == '"') {
        word.append(count / 2, '\\');
        if (count % 2) {
          word += '"';
          ++i;
        }
      } else {
        word.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Only inside quotes does a doubled quote become a literal one; quoting stays on.
      if (quoted && i + 1 < arguments.size() && arguments[i + 1] == '"') {
        word += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    word += c;
    ++i;
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace platform::native
