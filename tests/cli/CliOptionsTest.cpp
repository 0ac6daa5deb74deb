// The options that take a value: what they keep, and the one-line error that names the option
// and the value it refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/zoderarodev/CliOptions.h"

namespace {

TEST(CliOptions, ValuedOptionsKeepTheirValues) {
  // --groups "0,4" becomes seven flags indexed by box number, so only boxes 0 and 4 are true and
  // the other five stay false.
  const cli::ParseResult result = cli::ParseArguments(
      {"clean", "--groups", "0,4", "--threads", "2", "--dir", "/data", "--move", "/keep"});
  ASSERT_TRUE(result.options.has_value()) << result.error;
  const cli::Options& options = *result.options;
  ASSERT_TRUE(options.groups.has_value());
  EXPECT_EQ(*options.groups, (std::array<bool, 7>{true, false, false, false, true, false, false}));
  EXPECT_EQ(options.threads, 2);
  EXPECT_EQ(options.dir, "/data");
  EXPECT_EQ(options.moveTarget, "/keep");
  // --move alone is enough to set the action to Move; no --delete or --trash is given here.
  EXPECT_EQ(options.action, cli::Action::Move);
}

// Each refused case leaves options empty, and its error must match the whole expected text, so a
// change of wording in the parser breaks the matching case here.
TEST(CliOptions, RefusedValuesAreNamedInTheError) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"clean", "--dir", ""}, "--dir needs a folder"},
      {{"clean", "--move", ""}, "--move needs a folder"},
      {{"clean", "--move"}, "--move needs a value"},
      {{"clean", "--groups", "1,7"}, "--groups takes box numbers 0 to 6 separated by commas: 1,7"},
      {{"clean", "--groups", "1,1"}, "--groups takes box numbers 0 to 6 separated by commas: 1,1"},
      {{"clean", "--groups"}, "--groups needs a value"},
      {{"big", "--threads", "65"}, "--threads takes a number from 1 to 64: 65"},
      {{"twins", "--threads", ""}, "--threads takes a number from 1 to 64: "},
      {{"twins", "--trash"}, "--trash is refused for twins: it would remove every copy of a file"},
      {{"clean", "--trash", "--delete"}, "--delete, --move and --trash exclude each other"},
      {{"clean", "--move", "/keep", "--trash"}, "--delete, --move and --trash exclude each other"},
      {{"clean", "--dry-run"}, "--dry-run goes with --delete, --move or --trash"},
      // An option is never taken for the value of the one before it.
      {{"clean", "--move", "--dry-run"}, "--move needs a value before --dry-run"},
      {{"clean", "--dir", "--delete"}, "--dir needs a value before --delete"},
      {{"clean", "--not", "--json"}, "--not needs a value before --json"},
      {{"twins", "--keep", "-q"}, "--keep needs a value before -q"},
      // An option of one value given twice would silently drop the first value.
      {{"clean", "--not", "*.doc", "--not", "*.xls"}, "--not is given twice"},
      {{"clean", "--dir", "/a", "--dir", "/b"}, "--dir is given twice"},
      {{"clean", "--move", "/a", "--move", "/b"}, "--move is given twice"},
      {{"clean", "--mask", "*.a", "--mask", "*.b"}, "--mask is given twice"},
      {{"clean", "--groups", "1", "--groups", "2"}, "--groups is given twice"},
      {{"clean", "--min-age", "1", "--min-age", "2"}, "--min-age is given twice"},
      {{"big", "--threads", "1", "--threads", "2"}, "--threads is given twice"},
      {{"big", "--all-sorted", "--floor", "1", "--floor", "2"}, "--floor is given twice"},
  };
  for (const auto& c : cases) {
    const cli::ParseResult result = cli::ParseArguments(c.arguments);
    // Streaming the expected error names the failing case in the test output.
    EXPECT_FALSE(result.options.has_value()) << c.error;
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(CliOptions, RepeatableWordsMayComeTwice) {
  // "C:" and "c:" name one drive; --keep is repeatable; --json and --delete are plain switches, so
  // giving them twice is not an error, unlike the one-value options above.
  const cli::ParseResult result =
      cli::ParseArguments({"clean", "C:", "c:", "--keep", "/a", "--keep", "/b", "--json", "--json",
                           "--delete", "--delete", "--mask", "-x*"});
  ASSERT_TRUE(result.options.has_value()) << result.error;
  // The drive letter is kept once, in upper case, whichever case it was given in.
  EXPECT_EQ(result.options->drives, std::vector<char>{'C'});
  // Repeated --keep values pile up in the order given rather than the second replacing the first.
  EXPECT_EQ(result.options->keep, (std::vector<std::string>{"/a", "/b"}));
  // "-x*" is taken as the value of --mask although it starts with a dash, while "-q" after --keep
  // is refused above, so a leading dash alone does not make a word an option.
  EXPECT_EQ(result.options->extraMasks, "-x*");
}

TEST(CliOptions, TrashGoesWithDryRunAndBigToo) {
  // Unlike twins, where --trash is refused, both clean and big accept it, and --dry-run then goes
  // with it.
  for (const char* command : {"clean", "big"}) {
    const cli::ParseResult result = cli::ParseArguments({command, "--trash", "--dry-run"});
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(result.options->action, cli::Action::Trash);
    EXPECT_TRUE(result.options->dryRun);
  }
}

}  // namespace
