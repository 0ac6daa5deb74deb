#pragma once
// Drive details: the logic under the window "Detailní informace" (ui/TDetails.h).
//
//   DetailTexts   the number texts (bytes, MB, percentages), the kind text, "Ano"/"Ne"
//   DriveSummary  which drives the summary counts, their sums, the drive counts by kind
//   AudioCdPage   the page "AudioCD": the CD drive shown, the track list from the disc
//                 catalogue "cdplayer.ini" or from the disc, the display name of a disc
//   LabelChange   renaming a volume, with the error box when it fails
//   CdPlayer      starting the CD player on a disc or one of its tracks
//
// Everything reads the drive inventory (core/DriveInfo.h) by its index; only the kind text
// and the rename ask the platform.

#include <cstdint>
#include <string>

#include "platform/Drives.h"

namespace details {

// "1,000,000,000 B": the byte count rounded to a whole number, grouped by ",".
std::string BytesText(long double bytes);
// "953.67 MB": bytes / 1,048,576 with two decimals, grouped.
std::string MegaBytesText(long double bytes);
// "75.0 %": one decimal, not grouped.
std::string PercentText(long double percent);

// "C: (HardDisk, ext4 file systém)" from a fresh kind query of the letter; the remote kind
// keeps its two blanks ("F: (Síťový disk,  nfs4 file systém)"), unknown kinds show only
// "C:".
std::string KindText(platform::Drives& drives, char letter, const std::string& fileSystem);

// "Ano" when names may be 255 characters long, otherwise "Ne".
std::string LongNamesText(std::uint32_t maxComponentLength);

// Total, used and free space of a drive or a sum of drives, each in bytes and MB, used and
// free also in percent of the total.
struct SpaceTexts {
  std::string total, totalMB;
  std::string used, usedMB, usedPercent;
  std::string free, freeMB, freePercent;
};

// The texts of one drive. A drive that is not ready (total -1) shows nothing; a total of 0
// shows the sizes without percentages.
SpaceTexts DriveSpaceTexts(long double totalBytes, long double freeBytes);

}  // namespace details
