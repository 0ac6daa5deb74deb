#pragma once
// platform::Drives for Linux: the drive letters of the drive map (DriveMap.h) with sizes
// from statvfs and volume data from libblkid.

#include <string>

#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/linux/DriveMap.h"

namespace platform::native {

// Where LinuxDrives reads its world; tests point these at fixtures.
struct DriveSources {
  std::string mountTable = "/proc/self/mountinfo";
  std::string driveMapFile;  // the hand-written map; missing or empty -> automatic map
  std::string sysRoot = "/sys";
};

class LinuxDrives : public Drives {
 public:
  // The real mount table, "drives.map" in the environment's system directory, the real /sys.
  explicit LinuxDrives(Environment& environment);
  explicit LinuxDrives(DriveSources sources);
  ~LinuxDrives() override;
  LinuxDrives(const LinuxDrives&) = delete;
  LinuxDrives& operator=(const LinuxDrives&) = delete;

  // The map is read again on every query of 'C' (the start of each inventory) and whenever
  // the kernel reports a change of the mount table.
  unsigned driveType(char letter) override;
  // Fails for a letter whose directory is missing, and for a drive that must be a mount
  // point (every automatic drive, and hand-mapped removable and CD-ROM drives) but is not.
  bool diskSize(char letter, long double& totalBytes, long double& freeBytes) override;
  // File-system name from the mount table, label and serial from the device (empty and 0
  // for network and other sources that are no block device), name length from statvfs.
  bool volumeInformation(char letter, VolumeInfo& info) override;
  // Runs the file system's own labelling tool (e2label, fatlabel, exfatlabel, ntfslabel,
  // btrfs) and waits for it; false when there is none or it fails.
  bool setVolumeLabel(char letter, const std::string& label) override;
  std::string rootDirectory(char letter) override;

  // The current map (refreshed first when the mount table changed).
  const DriveMap& driveMap();

 private:
  void refresh();
  void refreshIfChanged();
  const MappedDrive* find(char letter);
  bool isReady(const MappedDrive& drive) const;

  DriveSources sources_;
  DriveMap map_;
  int watch_ = -1;  // open mount table; the kernel flags POLLPRI on it after a change
};

}  // namespace platform::native
