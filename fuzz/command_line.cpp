// The command-line splitter of started programs on any bytes: the program part, whatever
// prefix names a file, and the argument words.
#include <cstdint>
#include <string>

#include "platform/linux/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  // A file exists for the prefixes that end in ".exe" or a digit, as on a real disk some do.
  auto namesFile = [](const std::string& prefix) {
    return (prefix.size() >= 4 && prefix.compare(prefix.size() - 4, 4, ".exe") == 0) ||
           (!prefix.empty() && prefix.back() >= '0' && prefix.back() <= '9');
  };
  const platform::native::SplitCommand split = platform::native::splitProgram(line, namesFile);
  if (split.program.size() > line.size() || split.arguments.size() > line.size()) __builtin_trap();
  (void)platform::native::splitArguments(split.arguments);
  (void)platform::native::splitArguments(line);
  return 0;
}
