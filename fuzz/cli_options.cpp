// zoderarodev's option parser on any words: the input is split at NUL bytes into the
// arguments. It answers with options or with one line of error, never both, never neither.
#include <cstdint>
#include <string>
#include <vector>

#include "app/zoderarodev/CliOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      arguments.emplace_back();
    else
      arguments.back() += static_cast<char>(data[i]);
  }
  const cli::ParseResult result = cli::ParseArguments(arguments);
  if (result.options.has_value() == !result.error.empty()) __builtin_trap();
  if (result.error.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
