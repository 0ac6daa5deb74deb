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
  // Opens the help at the topic's section with xdg-open: the pages lie in
  // <program folder>/../share/tarnwick95/help when installed, <program folder>/help in the
  // build tree. Nothing happens without pages.
  void openHelp(int topic) override;

  // The URL openHelp would open; empty when there are no pages.
  std::string helpPage(int topic);
};

// The help file "index.html" of the first folder that has it; empty when none does.
std::string findHelpPage(const std::vector<std::string>& folders);

// The file URL of `page` at the section of a topic: "#topic-<n>", "#help" for help on help,
// no section for the contents (topic 0).
std::string helpUrl(const std::string& page, int topic);

}  // namespace platform::native
