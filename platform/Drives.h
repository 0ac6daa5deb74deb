#pragma once
// Drives and volumes, the way the program sees them: drive letters C: to Z: with a kind,
// sizes and volume data. On Linux the letters are mapped onto mounted file systems
// (platform/linux/DriveMap.h); tests use platform/fake/FakeDrives.h.

#include <cstdint>
#include <string>

#include "platform/AudioCd.h"

namespace platform {

// Drive kinds, numbered exactly as GetDriveTypeA numbers them.
enum DriveKind : unsigned {
  DRIVE_UNKNOWN = 0,
  DRIVE_NO_ROOT_DIR = 1,
  DRIVE_REMOVABLE = 2,
  DRIVE_FIXED = 3,
  DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5,
  DRIVE_RAMDISK = 6,
};

struct VolumeInfo {
  std::string label;
  std::uint32_t serial = 0;
  std::string fileSystem;
  std::uint32_t maxComponentLength = 0;
};

class Drives {
 public:
  virtual ~Drives() = default;

  // Kind of the drive with this letter ('C'..'Z'); DRIVE_NO_ROOT_DIR for a letter with no drive.
  virtual unsigned driveType(char letter) = 0;

  // Total and free bytes. Returns false (and leaves both untouched) when the drive is not
  // ready: no medium, its directory missing or not mounted, or no such drive.
  virtual bool diskSize(char letter, long double& totalBytes, long double& freeBytes) = 0;

  // Label, serial number, file-system name and longest name component of a ready drive.
  // Returns false when the volume cannot be queried.
  virtual bool volumeInformation(char letter, VolumeInfo& info) = 0;

  // Whether a label change of this drive can reach its own file system and nothing else:
  // the drive's folder is the root of a mounted local file system that can be renamed.
  // False for a folder inside a file system, a network drive, a CD-ROM, a drive that is not
  // ready. The details window leaves the label read-only where this is false. It may touch
  // the device, so it is asked only when the answer is needed.
  virtual bool volumeLabelChangeable(char letter) = 0;

  // Renames the volume. Returns false when volumeLabelChangeable is false, or the file
  // system refuses the label.
  virtual bool setVolumeLabel(char letter, const std::string& label) = 0;

  // The native directory that stands for the drive's root, without a trailing '/';
  // empty when the letter is not mapped.
  virtual std::string rootDirectory(char letter) = 0;

  // The table of contents of the audio CD in an optical drive. False when the drive holds
  // none: no disc, a disc with data tracks, not an optical drive, or no answer in time.
  virtual bool audioCdContents(char /*letter*/, AudioCdToc& /*toc*/) { return false; }

  // The native device of an optical drive ("/dev/sr0"), which a CD player is given; empty
  // for every other drive.
  virtual std::string opticalDevice(char /*letter*/) { return {}; }
};

}  // namespace platform
