#pragma once
// Platform pieces for the benchmarks: at most one drive, C:, standing for a folder; an
// environment whose system directory the benchmark names and whose other folders do not
// exist; and, as in the command-line tool, no programs started and the autostart entry left
// alone.

#include <ctime>
#include <string>

#include "app/zoderarodev/CliPlatform.h"
#include "platform/Drives.h"
#include "platform/Environment.h"

namespace bench {

using cli::NoPrograms;
using cli::UntouchedAutostart;

// Drive C: is the folder `root`, a fixed drive whose size and volume are never asked for;
// with an empty root there is no drive at all.
class TreeDrives : public platform::Drives {
 public:
  explicit TreeDrives(std::string root = {}) : root_(std::move(root)) {}
  unsigned driveType(char letter) override {
    return isTree(letter) ? platform::DRIVE_FIXED : platform::DRIVE_NO_ROOT_DIR;
  }
  bool diskSize(char, long double&, long double&) override { return false; }
  bool volumeInformation(char, platform::VolumeInfo&) override { return false; }
  bool volumeLabelChangeable(char) override { return false; }
  bool setVolumeLabel(char, const std::string&) override { return false; }
  std::string rootDirectory(char letter) override { return isTree(letter) ? root_ : ""; }

 private:
  bool isTree(char letter) const { return letter == 'C' && !root_.empty(); }
  std::string root_;
};

// The settings files live in `systemDirectory`; the temporary and the current folder do not
// exist, so nothing the benchmark runs touches the machine's own files there.
class FolderEnvironment : public platform::Environment {
 public:
  explicit FolderEnvironment(std::string systemDirectory = "/nonexistent")
      : systemDirectory_(std::move(systemDirectory)) {}
  std::string programPath() override { return "/bench"; }
  std::string systemDirectory() override { return systemDirectory_; }
  std::string tempDirectory() override { return "/nonexistent"; }
  std::string currentDirectory() override { return "/nonexistent"; }
  std::string shortDateText(std::time_t) override { return {}; }
  std::string timeText(std::time_t) override { return {}; }
  bool openHelp(int) override { return true; }
  std::string helpFilePath() override { return {}; }

 private:
  std::string systemDirectory_;
};

}  // namespace bench
