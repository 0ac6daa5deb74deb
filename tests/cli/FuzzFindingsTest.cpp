// Inputs the fuzz targets of fuzz/ found faults with, kept as tests once the faults were
// fixed (each also stays in its target's seed corpus).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/zoderarodev/CliOptions.h"

namespace {

TEST(FuzzFindings, UsageErrorsStayOneLineWhateverTheWordsHold) {
  // fuzz/corpus/cli_options/control-characters.args: a command word that is a line break.
  const std::vector<std::vector<std::string>> cases = {
      {"\n", "", "0\xf7\xff\xff\x87", ""},
      {"clean", "--frobnicate\r\033[2J"},
      {"clean", "--groups", "1,\t9"},
  };
  for (const auto& arguments : cases) {
    const cli::ParseResult result = cli::ParseArguments(arguments);
    ASSERT_FALSE(result.options.has_value());
    EXPECT_FALSE(result.error.empty());
    for (char c : result.error)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << result.error;
  }
  EXPECT_EQ(cli::ParseArguments({"\n"}).error, "unknown command: ?");
}

}  // namespace
