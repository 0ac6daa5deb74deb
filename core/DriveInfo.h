#pragma once
// The drive inventory's records. The main window owns one DriveInventory for the whole run;
// list line k of its drive list is Disks[k + 1]. Disks[0] holds only the watcher's global
// minimum (MinFreeMB) and limit (WarnBelowMB).

#include <array>
#include <cstdint>
#include <string>

namespace core {

struct DriveInfo {
  long double TotalBytes = 0;  // -1 when the size query failed
  long double FreeBytes = 0;
  char Letter = 0;
  std::string VolumeLabel;
  std::string SerialText;  // "0A1B-2C3D"
  std::string SerialHex;   // "A1B2C3D " (leading zeros removed, one blank at the end)
  std::string FileSystem;
  std::uint16_t DriveType = 0;
  std::uint32_t MaxComponentLength = 0;
  // The native folder the letter stood for at the rebuild (Drives::rootDirectory). Letters
  // move when a drive comes or goes before them; the folder tells whether the letter still
  // names the drive this record describes.
  std::string Directory;
  std::int32_t MinFreeMB = 0;
  std::int32_t WarnBelowMB = 0;
  bool WatchOff = false;
};

struct DriveInventory {
  std::array<DriveInfo, 41> Disks{};
  std::uint8_t DiskCount = 0;
};

}  // namespace core
