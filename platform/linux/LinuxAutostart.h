#pragma once
// platform::Autostart for Linux: an XDG autostart desktop entry "tarnwick95.desktop" for
// every user of the machine.

#include <string>

#include "platform/Autostart.h"

namespace platform::native {

class LinuxAutostart : public Autostart {
 public:
  // In /etc/xdg/autostart/, or in the autostart/ folder of $TARNWICK95_SYSTEM_DIR when
  // that is set (the program not installed, or a test).
  LinuxAutostart();
  // `createFolder`: whether a missing folder of the entry may be created.
  LinuxAutostart(std::string entryPath, bool createFolder)
      : path_(std::move(entryPath)), createFolder_(createFolder) {}

  const std::string& entryPath() const { return path_; }

  // Writes the entry (temporary file, then rename) with the command line as its Exec line;
  // an entry that already holds exactly that text is left as it is and counts as written.
  // Like the Run key, which is opened but never created, the machine's autostart folder
  // must exist already; only the folder inside $TARNWICK95_SYSTEM_DIR is created. The Windows-style line is split as WinExec
  // would split it, and each word quoted as desktop entries require.
  bool write(const std::string& commandLine) override;
  bool remove() override;
  bool exists() override;

 private:
  std::string path_;
  bool createFolder_ = false;
};

// The Exec value for a Windows-style command line (exposed for tests).
std::string desktopExecLine(const std::string& commandLine);

// The whole desktop entry that write() puts in place for a command line. The installer
// writes the same text for the installed program (resources/tarnwick95-autostart.desktop.in).
std::string desktopEntryText(const std::string& commandLine);

}  // namespace platform::native
