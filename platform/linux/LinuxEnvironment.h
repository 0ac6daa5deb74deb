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
  // $TARNWICK95_SYSTEM_DIR when set and not empty, else the directory the build chose
  // (TARNWICK95_DEFAULT_SYSTEM_DIR, normally /var/lib/tarnwick95).
  std::string systemDirectory() override;
  // $TMPDIR when set and not empty, else /tmp.
  std::string tempDirectory() override;
  std::string currentDirectory() override;
  // strftime "%x" and "%X" in the user's LC_TIME locale (read once; the process's global
  // locale is left alone).
  std::string shortDateText(std::time_t when) override;
  std::string timeText(std::time_t when) override;
  // Opens the help page of the topic with xdg-open: <program folder>/../share/tarnwick95/help
  // when installed, <program folder>/help in the build tree. Nothing happens without pages.
  void openHelp(int topic) override;

  // The page openHelp would open; empty when there is none.
  std::string helpPage(int topic);
};

// The page of a topic in the first folder that has it: "topic-<n>.html", "help.html" for help
// on help, else the contents "index.html"; empty when no folder has any of them.
std::string findHelpPage(const std::vector<std::string>& folders, int topic);

}  // namespace platform::native
