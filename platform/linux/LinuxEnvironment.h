#pragma once
// platform::Environment for Linux.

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
  // Opens <program folder>/../share/tarnwick95/help/topic-<n>.html with xdg-open when that
  // page exists; otherwise nothing happens.
  void openHelp(int topic) override;

  // The help page openHelp would open, whether or not it exists.
  std::string helpPage(int topic);
};

}  // namespace platform::native
