#pragma once
// The command line of zoderarodev: what to search, what to do with the rows, how to print
// them. Parsing never touches the disk; main.cpp checks drives and folders afterwards.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cli {

enum class Action { List, Delete, Move, Trash };
enum class Command { Clean, Big, Twins };

// The twin search's choices given on the command line.
struct TwinChoices {
  bool caseSensitive = false;  // --case
  bool size = false;           // --size
  bool date = false;           // --date
  bool anyDrive = false;       // --any-drive
  bool content = false;        // --content
  bool anyName = false;        // --any-name (only with --content)
  bool any() const { return caseSensitive || size || date || anyDrive || content || anyName; }
};

struct Options {
  Command command = Command::Clean;
  bool help = false;
  TwinChoices twins;         // twins only; with none given the settings file's choices hold
  std::vector<char> drives;  // upper-case letters in the order given, without repeats
  bool network = false;      // --network: the preselection takes the network drives too
  std::string dir;           // --dir: one folder (native path) instead of drives
  std::optional<std::array<bool, 7>> groups;  // --groups: which of the seven boxes are on
  std::string extraMasks;                     // --mask
  std::string extraNegativeMasks;             // --not
  bool noTempDirs = false;                    // --no-temp-dirs
  bool json = false;
  bool csv = false;  // --csv (RowCsv.h); excludes --json
  Action action = Action::List;
  std::string moveTarget;  // --move DIR
  bool dryRun = false;
  bool quiet = false;  // --quiet: no progress line on the terminal
  // --threads N: threads that read the directories (1..64); unset, the settings file's
  // "Search Threads" holds.
  std::optional<int> threads;
  // --keep PATH (repeatable): native paths added to the settings file's keep list for this
  // run. --min-age HOURS (clean): "Minimum Age Hours" for this run.
  std::vector<std::string> keep;
  std::optional<int> minAgeHours;
  // big (BigCommand.h): the style given (0 --above, 1 --largest, 2 --all-sorted) with its
  // number, and --floor; unset ones come from the settings file.
  std::optional<int> bigStyle;
  std::int64_t aboveBytes = 0;
  std::uint64_t largestCount = 0;
  std::optional<std::int64_t> floorKB;
};

struct ParseResult {
  std::optional<Options> options;  // empty on a usage error
  std::string error;               // one line, without the program name
};

// Parses argv[1..]. The first word must be "clean", "big" or "twins" (or --help / -h
// alone). The twin search only lists: --delete, --move and --trash are refused for it, as they
// would remove every copy of a file.
ParseResult ParseArguments(const std::vector<std::string>& arguments);

// The usage text, ending in a line break.
std::string UsageText();

}  // namespace cli
