#pragma once
// Where things live: the program file, the system directory with the settings file,
// the temporary directory; the locale's date and time texts; the help pages.

#include <ctime>
#include <string>

namespace platform {

// Topic numbers of openHelp that belong to no window: the help contents and the page on
// using help (the two entries of the main window's help menu).
constexpr int kHelpContentsTopic = 0;
constexpr int kHelpOnHelpTopic = -1;

class Environment {
 public:
  virtual ~Environment() = default;

  // Full native path of the running program file.
  virtual std::string programPath() = 0;
  // The system directory (stand-in for the Windows directory): the user's own settings folder
  // with the settings file, the disc catalogue and the user's drive map; native, no trailing '/'.
  virtual std::string systemDirectory() = 0;
  // The temporary directory, native, no trailing '/'.
  virtual std::string tempDirectory() = 0;
  // The process's current directory, native, no trailing '/' (except for "/").
  virtual std::string currentDirectory() = 0;
  // The user's home folder, native, no trailing '/'; empty when none is known.
  virtual std::string homeDirectory() { return {}; }

  // The locale's short date text and time text for a local time.
  virtual std::string shortDateText(std::time_t when) = 0;
  virtual std::string timeText(std::time_t when) = 0;

  // Opens the help page of a topic number (WinHelp with HELP_CONTEXT). False when it could
  // not be opened: no help page, or nothing on the machine that shows it.
  virtual bool openHelp(int topic) = 0;
  // The help page's path: where it is, or where an installed program expects it.
  virtual std::string helpFilePath() = 0;
};

}  // namespace platform
