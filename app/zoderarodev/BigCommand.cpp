/*
 * Reads the options of the "big" command into Options and runs the big-file search with them. The
 * general parser calls ParseBigOption for each word, which takes it or returns No and may advance
 * the shared index past its value. CheckBigOptions runs once after every word is read.
 * RunBigSearch builds the search request from the settings file, overrides only what the options
 * set, and reports the outcome in the standard clean's terms.
 */
#include "app/zoderarodev/BigCommand.h"

#include <limits>
#include <string_view>

#include "cleaner/BigFileSearch.h"
#include "platform/AsciiCase.h"

namespace cli {
namespace {

// The upper bound of every parsed number, since each result ends up in a signed 64-bit value.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A whole number of plain digits (no sign), up to `limit`.
std::optional<std::int64_t> ParseCount(const std::string& text, std::int64_t limit) {
  // The largest int64 has 19 digits, so longer text can only be too large. Nineteen digits also
  // fit in 128 bits, so the loop cannot overflow before the limit check. Empty text gives nothing.
  if (text.empty() || text.size() > 19) return std::nullopt;
  unsigned __int128 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // The range check comes after all digits are read. For example, nineteen nines exceed
  // 9,223,372,036,854,775,807 and are refused.
  if (value > static_cast<unsigned __int128>(limit)) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

}  // namespace

// No sign and no spaces are accepted. The text must start with a digit at index 0.
std::optional<std::int64_t> ParseSize(const std::string& text) {
  std::size_t i = 0;
  unsigned __int128 whole = 0;
  const std::size_t start = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
    // Checking after each digit keeps `whole` at or below kMax. That leaves room in 128 bits for
    // the next digit and for `whole * unit` (at most about 2^63 times 2^40).
    if (whole > static_cast<unsigned __int128>(kMax)) return std::nullopt;
  }
  // No leading digit, as in ".5M" or "M", is refused.
  if (i == start) return std::nullopt;
  // The fraction as digits over a power of ten; digits past the 18th cannot change a whole
  // byte count of a 64-bit size, so they are read but not counted.
  unsigned __int128 fraction = 0, scale = 1;
  if (i < text.size() && text[i] == '.') {
    const std::size_t first = ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Skipped digits keep `scale` at most 10^18, so `fraction * unit` stays below about 2^100.
      if (i - first >= 18) continue;
      fraction = fraction * 10 + static_cast<unsigned>(text[i] - '0');
      scale *= 10;
    }
    // A point needs at least one digit after it, so "5." and "5.M" are refused.
    if (i == first) return std::nullopt;
  }
  // The unit letters in order of their power of 1,024.
  constexpr std::string_view kUnits = "KMGT";
  unsigned __int128 unit = 1;
  if (i < text.size()) {
    // The index of the upper-cased letter in "KMGT" is the power less one. For example, 'g' finds
    // 'G' at index 2, and any other letter is refused.
    const std::size_t power = kUnits.find(platform::UpperAsciiLetter(text[i]));
    if (power == std::string_view::npos) return std::nullopt;
    // K shifts by 10, M by 20, G by 30 and T by 40 bits. G therefore gives 1,073,741,824.
    unit = static_cast<unsigned __int128>(1) << (10 * (power + 1));
    ++i;
  }
  // Only one unit letter may end the text, so "5MB" and "5 M" are refused.
  if (i != text.size()) return std::nullopt;
  // Integer division truncates the fraction to whole bytes. For "1.5G": 1 × 1,073,741,824 + 5 ×
  // 1,073,741,824 / 10 = 1,610,612,736. "0.5" without a unit gives 0.
  const unsigned __int128 bytes = whole * unit + fraction * unit / scale;
  // The whole part alone may fit while the product does not. For example, "8589934592G" is 2^63
  // bytes, one more than kMax, and is refused.
  if (bytes > static_cast<unsigned __int128>(kMax)) return std::nullopt;
  return static_cast<std::int64_t>(bytes);
}

bool IsCleanOnlyOption(const std::string& word) {
  return word == "--groups" || word == "--mask" || word == "--not" || word == "--no-temp-dirs" ||
         word == "--min-age";
}

OptionTaken ParseBigOption(const std::vector<std::string>& arguments, std::size_t& i,
                           Options& options, std::string& error) {
  // Returning No lets the general parser handle any word that is not one of big's four.
  const std::string& word = arguments[i];
  const bool style = word == "--above" || word == "--largest" || word == "--all-sorted";
  if (!style && word != "--floor") return OptionTaken::No;
  // A second style word is refused even when it repeats the first, because bigStyle already holds
  // a value.
  if (style && options.bigStyle) {
    error = "choose one of --above, --largest and --all-sorted";
    return OptionTaken::Error;
  }
  if (word == "--floor" && options.floorKB) {
    error = "--floor is given twice";
    return OptionTaken::Error;
  }
  // --all-sorted takes no value; the styles are numbered 0 for --above, 1 for --largest and 2 for
  // --all-sorted.
  if (word == "--all-sorted") {
    options.bigStyle = 2;
    return OptionTaken::Yes;
  }
  // Unlike the general parser, this does not check whether the next word is an option. Such a word
  // still fails below, because every option begins with '-' and neither parser accepts that.
  if (i + 1 >= arguments.size()) {
    error = word + " needs a value";
    return OptionTaken::Error;
  }
  // Advancing `i` here consumes the value, so the caller's loop continues after it.
  const std::string& value = arguments[++i];
  if (word == "--above") {
    const auto bytes = ParseSize(value);
    if (!bytes) {
      error = "--above takes a size such as 5M, 512K, 1.5G or a number of bytes: " + value;
      return OptionTaken::Error;
    }
    options.bigStyle = 0;
    options.aboveBytes = *bytes;
  } else if (word == "--largest") {
    const auto count = ParseCount(value, kMax);
    // Zero files is refused. The kMax limit keeps the cast to unsigned lossless.
    if (!count || *count == 0) {
      error = "--largest takes a number of files from 1 up: " + value;
      return OptionTaken::Error;
    }
    options.bigStyle = 1;
    options.largestCount = static_cast<std::uint64_t>(*count);
  } else {
    // A floor of 0 is accepted; the optional stays empty only when the value does not parse.
    options.floorKB = ParseCount(value, kMax);
    if (!options.floorKB) {
      error = "--floor takes a whole number of kB from 0 up: " + value;
      return OptionTaken::Error;
    }
  }
  return OptionTaken::Yes;
}

std::string CheckBigOptions(const Options& options) {
  // The pairing is checked only after all words are read, because --floor may come before
  // --all-sorted.
  if (options.floorKB && options.bigStyle != 2) return "--floor goes with --all-sorted";
  return {};
}

std::string BigUsageText() {
  return "Big files: \"big\" lists the files of the drives (or of --dir) that are larger than\n"
         "a size, or the largest ones, or all of them sorted by size, largest first; the date\n"
         "of each row is the file's. --json, --csv, --delete, --move and --dry-run work as for\n"
         "clean.\n"
         "\n"
         "  --above SIZE     every file larger than SIZE: bytes, or with K, M, G or T\n"
         "                   (1,024 based, either case), e.g. 5M, 512K, 1.5G; 0 lists\n"
         "                   every file that is not empty\n"
         "  --largest N      the N largest files\n"
         "  --all-sorted     every file whose size in whole kB is above the floor\n"
         "  --floor KB       with --all-sorted: the floor in kB (default: the settings\n"
         "                   file's \"Don't Be Interested In Files Lower Than\")\n"
         "  Without one of the three: the style and numbers of the settings file.\n";
}

cleaner::DiskCleanResult RunBigSearch(platform::Platform& platform, const core::Settings& settings,
                                      const Options& options,
                                      const cleaner::DiskCleanRequest& request,
                                      cleaner::ProgressView& progress, bool& abortRequested) {
  // The settings file supplies the style, numbers and floor. The request supplies the drives or
  // the --dir folder.
  cleaner::BigFileRequest big = cleaner::BigFileRequestOf(settings);
  big.driveLetters = request.driveLetters;
  big.folder = request.customFolder;
  big.withDates = true;
  // All three numbers are copied together whenever any style was given. Without a style, the
  // settings file's style and numbers stay in place.
  if (options.bigStyle) {
    big.style = *options.bigStyle;
    big.aboveBytes = options.aboveBytes;
    big.largestCount = options.largestCount;
  }
  // The floor overrides the settings on its own; CheckBigOptions has already required --all-sorted
  // with it.
  if (options.floorKB) big.floorKB = *options.floorKB;

  cleaner::BigFileResult found =
      cleaner::SearchBigFiles(platform, settings, big, progress, abortRequested);
  cleaner::DiskCleanResult result;
  result.table = std::move(found.table);
  // Each search outcome maps to the clean outcome of the same name, and every other field of the
  // result keeps its default.
  switch (found.outcome) {
    case cleaner::BigFileOutcome::Found:
      result.outcome = cleaner::DiskCleanOutcome::Found;
      break;
    case cleaner::BigFileOutcome::NothingFound:
      result.outcome = cleaner::DiskCleanOutcome::NothingFound;
      break;
    case cleaner::BigFileOutcome::Aborted:
      result.outcome = cleaner::DiskCleanOutcome::Aborted;
      break;
  }
  return result;
}

}  // namespace cli
