#pragma once
// Starting programs without waiting (WinExec) and opening files with their associated
// program (ShellExecute). platform/linux/LinuxPrograms.h is the real one.

#include <string>

namespace platform {

// Show modes, numbered as ShowWindow numbers them.
enum ShowMode : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_NORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_RESTORE = 9,
};

class Programs {
 public:
  virtual ~Programs() = default;

  // Starts the command line detached. Returns 32 or more on success; below 32 on failure
  // (2 file not found, 3 path not found, 5 access denied, 11 bad format).
  virtual unsigned winExec(const std::string& commandLine, int showMode) = 0;

  // Opens `file` with `operation` ("open", or empty for the default) through the desktop.
  // Returns more than 32 on success, as ShellExecuteA does.
  virtual int shellExecute(const std::string& operation, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           int showMode) = 0;
};

}  // namespace platform
