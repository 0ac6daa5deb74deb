#pragma once
// platform::Environment for Linux.

#include <string>
#include <vector>

#include "platform/Environment.h"

namespace platform::native {

class LinuxEnvironment : public Environment {
 public:
  // /proc/self/exe resolved.
  std::string programPath() override;
  // The user's own settings folder: $TARNWICK95_SYSTEM_DIR when set and not empty (the run
  // script and the tests), else userConfigHome() + "/tarnwick95". Only the name: nothing on
  // disk is touched (the settings save creates the folder, core/SettingsFile.h).
  std::string systemDirectory() override;
  // $TMPDIR when set and not empty, else /tmp.
  std::string tempDirectory() override;
  std::string currentDirectory() override;
  // userHome().
  std::string homeDirectory() override;
  // strftime "%x" and "%X" in the user's LC_TIME locale (read once; the process's global
  // locale is left alone).
  std::string shortDateText(std::time_t when) override;
  std::string timeText(std::time_t when) override;
  // Opens the help at the topic's section with xdg-open: the pages lie in
  // <program folder>/../share/tarnwick95/help when installed, <program folder>/help in the
  // build tree. False without pages, without xdg-open, or when xdg-open reports within a
  // moment that nothing can show them.
  bool openHelp(int topic) override;
  // The page found (installed pages first), or where the installed program expects it.
  std::string helpFilePath() override;

  // The URL openHelp would open; empty when there are no pages.
  std::string helpPage(int topic);
};

// $HOME (absolute), else the user's home from the password database.
std::string userHome();
// $XDG_CONFIG_HOME when it is absolute, else userHome() + "/.config"; no trailing '/'.
std::string userConfigHome();
// True when $TARNWICK95_SYSTEM_DIR names the settings folder: it then holds everything the
// program keeps (settings, catalogue, drive map, autostart/), and no machine file counts.
bool systemDirectoryOverridden();
// The machine-wide drive map "/etc/tarnwick95/drives.map"; empty while
// systemDirectoryOverridden().
std::string machineDriveMapFile();

// The help file "index.html" of the first folder that has it; empty when none does.
std::string findHelpPage(const std::vector<std::string>& folders);

// The file URL of `page` at the section of a topic: "#topic-<n>", "#help" for help on help,
// no section for the contents (topic 0).
std::string helpUrl(const std::string& page, int topic);

}  // namespace platform::native
