#pragma once
// platform::Programs for Linux: WinExec and ShellExecute over native processes.
//
// winExec splits the line the Windows way (CommandLine.h), finds the program (a Windows
// tool name -> its designated Linux program, DesignatedTools.h; a drive-letter path through
// the drive map; a native path; a bare name along PATH, with or without ".exe"), translates
// drive-letter arguments ("C:", "C:\dir") to native paths (for the CD player: "D:" and
// "D:\Track03.cda" to the drive's device and track), and starts it detached
// (ProcessStart.h). The show mode is not passed on: a Linux program chooses its own window.
// Of an unquoted path with blanks the shorter beginnings are tried first ("/tmp/my" before
// "/tmp/my tools/scan"), but a beginning that another user owns (or whose link another user
// owns) is passed over: someone may have put it into a shared folder.

#include <string>
#include <vector>

#include "platform/Drives.h"
#include "platform/Programs.h"

namespace platform::native {

class LinuxPrograms : public Programs {
 public:
  explicit LinuxPrograms(Drives& drives) : drives_(drives) {}

  // 33 once the program runs. Failures, all detected before returning: 2 program not found
  // (also a Windows tool without an installed stand-in), 3 folder of the program missing,
  // 5 a directory or a file without execute permission, 11 not a program the system can
  // run, 0 out of resources.
  unsigned winExec(const std::string& commandLine, int showMode) override;

  // Opens `file` (native or drive-letter path) with xdg-open in `directory`. 42 once
  // xdg-open runs; 2 when the file does not exist; 31 (no association) when xdg-open is not
  // installed. The operation and parameters are not passed on.
  int shellExecute(const std::string& operation, const std::string& file,
                   const std::string& parameters, const std::string& directory,
                   int showMode) override;

 private:
  std::vector<std::string> cdPlayerArguments(const std::vector<std::string>& words);

  Drives& drives_;
};

}  // namespace platform::native
