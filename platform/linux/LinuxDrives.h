#pragma once
// platform::Drives for Linux: the drive letters of the drive map (DriveMap.h) with sizes
// from statvfs and volume data from libblkid.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/MountQueries.h"
#include "platform/OwnFiles.h"
#include "platform/linux/DriveMap.h"
#include "platform/linux/VolumeLabel.h"

namespace platform::native {

// Where LinuxDrives reads its world; tests point these at fixtures.
struct DriveSources {
  std::string mountTable = "/proc/self/mountinfo";
  // The user's hand-written map, read only when it belongs to the user (or root) and no one
  // else may write to it or its folder; it takes the machine map's place.
  std::string driveMapFile;
  std::string sysRoot = "/sys";
  // The machine's map, read only when it and its folder belong to root and no one else may
  // write to them, and the user has no map of their own. Neither map, or no valid line in
  // the one that counts -> automatic map.
  std::string machineMapFile;
};

class LinuxDrives : public Drives {
 public:
  // The real mount table, "drives.map" in the environment's system directory, the machine
  // map (machineDriveMapFile()), the real /sys.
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
  // The calls on the drive's folder (stat, statvfs, the volume probe) of this and of
  // volumeInformation run with a deadline (platform/MountQueries.h): a drive whose mount
  // does not answer in time fails.
  bool diskSize(char letter, long double& totalBytes, long double& freeBytes) override;
  // An optical drive with nothing mounted is ready while it holds an audio CD: its size is
  // the audio on the disc, nothing free.
  // File-system name from the mount table, label and serial from the device (empty and 0
  // for network and other sources that are no block device), name length from statvfs.
  // An audio CD reports "Audio CD", "CDFS" and the serial number of its table of contents.
  // A FUSE mount of a block device ("fuseblk") reports the type read from the device
  // (exfat, ntfs), where it can be read.
  bool volumeInformation(char letter, VolumeInfo& info) override;
  // True when VolumeLabelTarget.h finds the drive's own file system at its folder.
  bool volumeLabelChangeable(char letter) override;
  // Runs the file system's own labelling tool on the file system volumeLabelChangeable
  // found, and waits for it (VolumeLabel.h, relabelVolumeWithin: in a child process, the
  // window answering meanwhile); false when there is none, the label does not fit, the tool
  // is missing or fails, has not ended within kLabelToolDeadline (it is then killed), or the
  // label read back differs.
  bool setVolumeLabel(char letter, const std::string& label) override;
  // Empty for an optical drive with nothing mounted.
  std::string rootDirectory(char letter) override;
  bool audioCdContents(char letter, AudioCdToc& toc) override;
  std::string opticalDevice(char letter) override;

  // The deadline of the queries that may block on a mount (kMountQueryDeadline).
  void setQueryDeadline(std::chrono::milliseconds deadline) { queries_.setDeadline(deadline); }
  // What runs while a query is waited for (MountQueries::setWhileWaiting).
  void setWhileWaiting(std::function<void()> whileWaiting) {
    whileWaiting_ = whileWaiting;
    queries_.setWhileWaiting(std::move(whileWaiting));
  }

  // The current map (refreshed first when the mount table changed).
  const DriveMap& driveMap();

  // Why a drive-map file was not read at the last refresh (Czech sentences, one per file);
  // empty when nothing was refused.
  const std::vector<std::string>& mapRefusals() const { return refusals_; }

 private:
  void refresh();
  void refreshIfChanged();
  // The map file as read now; the user's own under the query deadline (a map that does not
  // answer: the one read last time, or at first a refusal).
  OwnText readMapFile(const std::string& file, Owner owner);
  const MappedDrive* find(char letter);
  bool isReady(const MappedDrive& drive);
  bool labelTargetOf(char letter, LabelTarget& target);
  // The audio CD in an optical drive that has nothing mounted. The answer is kept for a
  // moment, since one refresh of the inventory asks for it several times.
  bool audioCdIn(const MappedDrive& drive, AudioCdToc& toc);

  DriveSources sources_;
  DriveMap map_;
  std::vector<MountEntry> table_;  // the mount table the map was built from
  std::vector<std::string> refusals_;
  struct KnownDisc {
    std::chrono::steady_clock::time_point when;
    bool audio = false;
    AudioCdToc toc;
  };
  std::map<std::string, KnownDisc> discs_;  // by device
  int watch_ = -1;  // open mount table; the kernel flags POLLPRI on it after a change
  MountQueries queries_;
  std::function<void()> whileWaiting_;
  std::optional<OwnText> lastUserMap_;
  bool refreshing_ = false;
};

}  // namespace platform::native
