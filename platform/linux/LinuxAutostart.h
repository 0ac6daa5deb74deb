#pragma once
// platform::Autostart for Linux: the user's own XDG autostart desktop entry
// "tarnwick95.desktop". Each user's program writes and removes only that user's entry.

#include <chrono>
#include <string>

#include "platform/Autostart.h"

namespace platform::native {

class LinuxAutostart : public Autostart {
 public:
  // In $XDG_CONFIG_HOME/autostart/ (normally ~/.config/autostart/), or in the autostart/
  // folder of $TARNWICK95_SYSTEM_DIR when that is set (the run script, a test).
  LinuxAutostart();
  // `createFolder`: whether a missing folder of the entry may be created.
  LinuxAutostart(std::string entryPath, bool createFolder)
      : path_(std::move(entryPath)), createFolder_(createFolder) {}

  const std::string& entryPath() const { return path_; }

  // Each write, removal and look runs in a child process (platform/Deadline.h) and fails
  // when it has not ended within this time, so an autostart folder on a mount that no
  // longer answers never holds the program up (1 s unless set).
  void setDeadline(std::chrono::milliseconds deadline) { deadline_ = deadline; }

  // Writes the entry with the command line as its Exec line, through
  // platform::writeOwnFile (a fresh temporary file renamed into place; a file or link of
  // another user in the way, or a folder that is not the user's, makes it fail). An entry
  // that already holds exactly that text is left as it is and counts as written. A missing
  // autostart folder is created (mode 0700) when `createFolder`. The Windows-style line is
  // split as WinExec would split it, and each word quoted as desktop entries require.
  bool write(const std::string& commandLine) override;
  // Unlinks the entry (never what a link points to), only from the user's own folder.
  bool remove() override;
  bool exists() override;

 private:
  bool writeNow(const std::string& commandLine);

  std::string path_;
  bool createFolder_ = false;
  std::chrono::milliseconds deadline_{1000};
};

// The Exec value for a Windows-style command line (exposed for tests).
std::string desktopExecLine(const std::string& commandLine);

// The whole desktop entry that write() puts in place for a command line.
std::string desktopEntryText(const std::string& commandLine);

}  // namespace platform::native
