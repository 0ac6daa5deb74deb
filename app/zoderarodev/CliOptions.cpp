/*
 * Turns the words after the program name into one Options value, or into one error line.
 * ParseArguments calls Parse and makes the error printable. Parse reads the command word, then
 * every other word in order. For big it hands each word to ParseBigOption first, and it refuses
 * any option that does not belong to the command. Once every word is read, it checks the
 * combinations. Small helpers parse drive letters, group lists, thread counts and hours, each
 * giving nothing for text it refuses.
 */
#include "app/zoderarodev/CliOptions.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "app/zoderarodev/BigCommand.h"
#include "app/zoderarodev/TerminalText.h"
#include "platform/AsciiCase.h"

namespace cli {
namespace {

// "C:" .. "Z:" in either case; anything else is no drive argument.
std::optional<char> DriveLetterOf(const std::string& word) {
  // Exactly two characters ending in ':' are needed. "A:" and "B:" are refused here and reported
  // later through LooksLikeDrive.
  if (word.size() != 2 || word[1] != ':') return std::nullopt;
  const char letter = platform::UpperAsciiLetter(word[0]);
  if (letter < 'C' || letter > 'Z') return std::nullopt;
  return letter;
}

// "0,1,4": box numbers 0..6, separated by commas, each at most once.
std::optional<std::array<bool, 7>> ParseGroups(const std::string& text) {
  // Indexed by box number; a true entry means the box was listed.
  std::array<bool, 7> boxes{};
  std::size_t start = 0;
  // The `<=` lets an empty item follow a trailing comma, and that item is refused. This refuses
  // both "0,1," and empty text.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    // A substring length of npos takes the rest of the text as the last item.
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (item.size() != 1 || item[0] < '0' || item[0] > '6') return std::nullopt;
    int box = item[0] - '0';
    // A repeated box, as in "0,0", refuses the whole list.
    if (boxes[box]) return std::nullopt;
    boxes[box] = true;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return boxes;
}

// Reached only after DriveLetterOf has refused the word. It turns "A:" or "1:" into a drive error
// rather than an unknown option.
bool LooksLikeDrive(const std::string& word) { return word.size() == 2 && word[1] == ':'; }

// A thread count of --threads: 1 to 64, digits only.
std::optional<int> ParseThreads(const std::string& text) {
  // Two digits at most, so "064" is refused while "08" gives 8. "0" and "00" fail the range check.
  if (text.empty() || text.size() > 2) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 64) return std::nullopt;
  return n;
}

// Hours of --min-age: 0 to 99999, digits only.
std::optional<int> ParseHours(const std::string& text) {
  // Five digits bound the value to 99,999, so no range check is needed. Leading zeros are taken,
  // so "00012" gives 12.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Every word the parser takes as an option. An option that takes a value refuses one of
// these as its value: "--move --dry-run" is a forgotten folder, and taking the option for
// the folder would make the dry run a real move.
bool IsOptionWord(const std::string& word) {
  // An option that Parse or ParseBigOption accepts but that is not listed here would be taken as
  // another option's value, so a new option belongs in this list too.
  static const char* const kWords[] = {
      "--help",    "-h",         "--case",    "--size",       "--date",         "--any-drive",
      "--content", "--any-name", "--dir",     "--groups",     "--mask",         "--not",
      "--json",    "--csv",      "--delete",  "--move",       "--trash",        "--dry-run",
      "--quiet",   "-q",         "--network", "--keep",       "--no-temp-dirs", "--min-age",
      "--threads", "--above",    "--largest", "--all-sorted", "--floor"};
  // Only exact matches count. An unknown word such as "--foo" can still be a value.
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

}  // namespace

std::string UsageText() {
  // The general text, then BigUsageText, then the twins text.
  return "usage: zoderarodev clean [DRIVE: ...] [--dir PATH] [options]\n"
         "       zoderarodev big [DRIVE: ...] [--dir PATH]\n"
         "                       [--above SIZE | --largest N | --all-sorted [--floor KB]]\n"
         "                       [options]\n"
         "       zoderarodev twins [DRIVE: ...] [--dir PATH] [twin options]\n"
         "\n"
         "Finds junk files with the groups and folders of the settings file and prints one row\n"
         "per file: name, folder, size in bytes, date of last change, real path.\n"
         "\n"
         "  DRIVE:           drives to search (C: to Z:); default: the drives the window\n"
         "                   preselects (\"Auto Select Fixed\", \"Auto Select Removable\")\n"
         "  --network        the preselection takes the network drives too, as the window's\n"
         "                   box \"Síťové jednotky\" does\n"
         "  --dir PATH       search one folder instead of the drives (the drives then only\n"
         "                   give their recycle bins, as in the window)\n"
         "  --groups LIST    the group boxes to use for this run, e.g. 0,1,4 (0 = folders to\n"
         "                   empty, 1..6 = mask groups)\n"
         "  --mask MASKS     extra masks to find, e.g. \"*.log;*.dmp\"\n"
         "  --not MASKS      extra masks never to find\n"
         "  --no-temp-dirs   do not empty the temporary folders for this run\n"
         "  --json           print one JSON array instead of tab-separated rows\n"
         "  --csv            print CSV instead (RFC 4180, a header row, the fields of\n"
         "                   --json; on a terminal control bytes are shown as \"?\")\n"
         "  --delete         delete every row found\n"
         "  --move DIR       move every row found into DIR (created when missing; never a\n"
         "                   drive's root, the searched folder, or another user's folder)\n"
         "  --trash          move every row found to the desktop's trash, on the row's own\n"
         "                   file system (never a copy); a file whose file system has no\n"
         "                   usable trash fails and stays where it is\n"
         "  --dry-run        with --delete, --move or --trash: make every check, only say\n"
         "                   what would be done; nothing is changed\n"
         "  --quiet, -q      no progress line (it is shown on standard error only while\n"
         "                   that is a terminal)\n"
         "  --threads N      read the folders on N threads (1 to 64); default: the\n"
         "                   settings file's \"Search Threads\", 0 there meaning a number\n"
         "                   chosen by the device that holds each searched drive or folder\n"
         "                   (its mount's source, followed through partitions, LVM and\n"
         "                   loop devices to the disk): 16 on solid-state, NVMe, virtual\n"
         "                   (virtio, Xen, Hyper-V, VMware, VirtualBox, QEMU) and unknown\n"
         "                   disks (at least the number of cores), 2 on spinning disks, 8 on\n"
         "                   network and FUSE file systems, the number of cores on tmpfs;\n"
         "                   over several devices the largest. The rows are the same for\n"
         "                   any N\n"
         "  --keep PATH      never list PATH (a native path; a folder with everything below\n"
         "                   it) in this run, besides the settings file's keep list;\n"
         "                   repeatable, for every command\n"
         "  --min-age HOURS  leave out files changed less than HOURS hours ago (the later of\n"
         "                   modification and status change); default: the settings file's\n"
         "                   \"Minimum Age Hours\"\n"
         "  --help           print this text\n"
         "\n" +
         BigUsageText() +
         "\n"
         "twins finds files of the same name (\"dvojníci\") and prints them group after group,\n"
         "each row with a sixth field, its group number from 1:\n"
         "\n"
         "  --case           names must match in case too\n"
         "  --size           twins must have the same length\n"
         "  --date           twins must have the same date of last change\n"
         "  --any-drive      twins may lie on different drives\n"
         "  --content        twins must hold the same bytes (compared byte by byte, or by\n"
         "                   SHA-256 where more than 16 files share a length; empty files,\n"
         "                   links and further hard links of one file are never twins)\n"
         "  --any-name       with --content: names do not count (a plain duplicate finder)\n"
         "  --json           print one JSON array; each row has its \"group\"\n"
         "  --csv            print CSV with a sixth column \"group\"\n"
         "With none of the six choices given, those of the settings file hold; with any given,\n"
         "exactly the given ones are on. twins only lists: --delete, --move and --trash are\n"
         "refused, because a run over every row would remove every copy of a file.\n"
         "\n"
         "clean refuses (exit status 2) to empty a protected folder: /, a drive's root, the\n"
         "home folder, ~/.config, ~/.local, ~/.ssh, /etc, /usr, /var, /boot, /home or a folder\n"
         "above one of them, in \"Other Dirs\" or as the temporary folder.\n"
         "\n"
         "Exit status: 0 done, 1 some files could not be deleted or moved (or trashed), or\n"
         "the rows could not be written (nothing is then acted on), 2 bad usage or a\n"
         "protected folder to empty, 3 nothing found, 130 stopped by Ctrl+C, SIGTERM or a\n"
         "hang-up (SIGHUP; not when started with nohup). The settings file is only read,\n"
         "never written.\n";
}

namespace {

ParseResult Parse(const std::vector<std::string>& arguments) {
  ParseResult result;
  // A lone --help or -h is the only call that needs no command. With a command, --help is read as
  // an option in the loop below.
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    result.options = Options{};
    result.options->help = true;
    return result;
  }
  if (arguments.empty()) {
    result.error = "missing command (clean, big or twins)";
    return result;
  }
  Options options;
  // "clean" changes nothing, so its command is whatever Options holds by default.
  if (arguments[0] == "big") {
    options.command = Command::Big;
  } else if (arguments[0] == "twins") {
    options.command = Command::Twins;
  } else if (arguments[0] != "clean") {
    result.error = "unknown command: " + arguments[0];
    return result;
  }

  const bool twins = options.command == Command::Twins;
  // An action word counts only when it changes the action, so "--delete --delete" counts 1 while
  // "--delete --move" counts 2 and is refused after the loop.
  int actions = 0;              // --delete, --move and --trash given
  std::set<std::string> given;  // the options of one value met so far
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // Options that take a value read the next word; a missing value is a usage error.
    auto value = [&](std::string& into) {
      if (i + 1 >= arguments.size()) {
        result.error = word + " needs a value";
        return false;
      }
      if (IsOptionWord(arguments[i + 1])) {
        result.error = word + " needs a value before " + arguments[i + 1];
        return false;
      }
      into = arguments[++i];
      return true;
    };
    // An option that holds one value: a second one would silently replace the first (a
    // second --not would drop the first masks never to delete).
    auto once = [&] {
      if (!given.insert(word).second) {
        result.error = word + " is given twice";
        return false;
      }
      return true;
    };
    // A folder option: its value must not be empty.
    auto folderValue = [&](std::string& into) {
      if (!value(into)) return false;
      if (into.empty()) {
        result.error = word + " needs a folder";
        return false;
      }
      return true;
    };
    // An option whose value `parse` reads; a value it refuses is reported after `refusal`.
    auto parsedValue = [&](auto& into, auto parse, const char* refusal) {
      std::string text;
      if (!value(text)) return false;
      into = parse(text);
      if (!into) {
        result.error = refusal + text;
        return false;
      }
      return true;
    };
    // Big's own words are recognized only here, so --above and its siblings reach "unknown option"
    // under clean and twins.
    if (options.command == Command::Big) {
      if (IsCleanOnlyOption(word)) {
        result.error = word + " does not apply to big";
        return result;
      }
      // ParseBigOption writes its message straight into result.error and may advance `i`. No falls
      // through to the shared options below.
      const OptionTaken taken = ParseBigOption(arguments, i, options, result.error);
      if (taken == OptionTaken::Error) return result;
      if (taken == OptionTaken::Yes) continue;
    }
    // These tests run before the option chain, so a refused word stops parsing before any value it
    // would take is read.
    if (twins && (word == "--delete" || word == "--move" || word == "--trash")) {
      result.error = word + " is refused for twins: it would remove every copy of a file";
      return result;
    }
    if (twins && (IsCleanOnlyOption(word) || word == "--dry-run")) {
      result.error = word + " does not apply to twins";
      return result;
    }
    // The six twin choices are refused for clean and big alike.
    if (!twins && (word == "--case" || word == "--size" || word == "--date" ||
                   word == "--any-drive" || word == "--content" || word == "--any-name")) {
      result.error = word + " belongs to twins";
      return result;
    }
    if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--case") {
      options.twins.caseSensitive = true;
    } else if (word == "--size") {
      options.twins.size = true;
    } else if (word == "--date") {
      options.twins.date = true;
    } else if (word == "--any-drive") {
      options.twins.anyDrive = true;
    } else if (word == "--content") {
      options.twins.content = true;
    } else if (word == "--any-name") {
      options.twins.anyName = true;
    } else if (word == "--dir") {
      // once() runs before the value is read, so a second --dir is reported as given twice, even
      // without a value.
      if (!once() || !folderValue(options.dir)) return result;
    } else if (word == "--groups") {
      if (!once() || !parsedValue(options.groups, ParseGroups,
                                  "--groups takes box numbers 0 to 6 separated by commas: "))
        return result;
    } else if (word == "--mask") {
      // Masks go through `value` rather than `folderValue`, so an empty mask text is accepted.
      if (!once() || !value(options.extraMasks)) return result;
    } else if (word == "--not") {
      if (!once() || !value(options.extraNegativeMasks)) return result;
    } else if (word == "--no-temp-dirs") {
      options.noTempDirs = true;
    } else if (word == "--json") {
      options.json = true;
    } else if (word == "--csv") {
      options.csv = true;
    } else if (word == "--delete") {
      actions += options.action != Action::Delete;
      options.action = Action::Delete;
    } else if (word == "--move") {
      // --move both consumes its folder and counts as an action. It is also recorded in `given`,
      // so a second --move is refused before the action count.
      if (!once() || !folderValue(options.moveTarget)) return result;
      actions += options.action != Action::Move;
      options.action = Action::Move;
    } else if (word == "--trash") {
      actions += options.action != Action::Trash;
      options.action = Action::Trash;
    } else if (word == "--dry-run") {
      options.dryRun = true;
    } else if (word == "--quiet" || word == "-q") {
      options.quiet = true;
    } else if (word == "--network") {
      options.network = true;
    } else if (word == "--keep") {
      // --keep does not go through once(), so every occurrence adds its path.
      std::string path;
      if (!folderValue(path)) return result;
      options.keep.push_back(path);
    } else if (word == "--min-age") {
      if (!once() || !parsedValue(options.minAgeHours, ParseHours,
                                  "--min-age takes a number of hours from 0 to 99999: "))
        return result;
    } else if (word == "--threads") {
      if (!once() ||
          !parsedValue(options.threads, ParseThreads, "--threads takes a number from 1 to 64: "))
        return result;
    } else if (auto letter = DriveLetterOf(word)) {
      if (std::find(options.drives.begin(), options.drives.end(), *letter) == options.drives.end())
        options.drives.push_back(*letter);
    } else if (LooksLikeDrive(word)) {
      result.error = "not a drive from C: to Z:: " + word;
      return result;
    } else {
      result.error = "unknown option: " + word;
      return result;
    }
  }
  // Combinations are checked after every word, so their order on the line does not matter.
  if (actions > 1) {
    result.error = "--delete, --move and --trash exclude each other";
    return result;
  }
  if (options.json && options.csv) {
    result.error = "--json and --csv exclude each other";
    return result;
  }
  if (options.twins.anyName && !options.twins.content) {
    result.error = "--any-name goes with --content";
    return result;
  }
  // With no action word, the action is still List, so --dry-run would have nothing to simulate.
  if (options.dryRun && options.action == Action::List) {
    result.error = "--dry-run goes with --delete, --move or --trash";
    return result;
  }
  // Big's floor pairing is checked here, after --all-sorted may have come later than --floor.
  if (options.command == Command::Big) {
    result.error = CheckBigOptions(options);
    if (!result.error.empty()) return result;
  }
  // `options` is set only when every check passed; an error leaves it empty.
  result.options = options;
  return result;
}

}  // namespace

ParseResult ParseArguments(const std::vector<std::string>& arguments) {
  ParseResult result = Parse(arguments);
  // The error quotes the words it is about, as the user typed them; a line break or another
  // control character there would break the one-line message (or move the terminal's
  // cursor), so each is shown as "?", as the rows show them.
  result.error = TerminalText(result.error);
  return result;
}

}  // namespace cli
