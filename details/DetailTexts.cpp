/*
 * Formats the detail window's figures. fixed renders a number with snprintf, grouped adds SetDots'
 * grouping, and the public texts append their units. DriveSpaceTexts combines them for one drive,
 * taking used space as total minus free.
 */
#include "details/DetailTexts.h"

#include <cstdio>

#include "core/SizeTexts.h"

namespace details {

namespace {

// x with `decimals` decimals and "." as the decimal point, rounded to the nearest.
std::string fixed(long double x, int decimals) {
  char text[64];
  // The precision comes from decimals, and output longer than the buffer is cut short by snprintf.
  // For example, fixed(75, 1) gives "75.0".
  std::snprintf(text, sizeof text, "%.*Lf", decimals, x);
  return text;
}

std::string grouped(long double x, int decimals) {
  std::string text = fixed(x, decimals);
  core::SetDots(text);
  return text;
}

}  // namespace

std::string BytesText(long double bytes) { return grouped(bytes, 0) + " B"; }

// 1048576 is 2^20, so 1,000,000,000 bytes gives "953.67 MB".
std::string MegaBytesText(long double bytes) { return grouped(bytes / 1048576.0L, 2) + " MB"; }

std::string PercentText(long double percent) { return fixed(percent, 1) + " %"; }

std::string KindText(platform::Drives& drives, char letter, const std::string& fileSystem) {
  std::string text = std::string(1, letter) + ":";
  switch (drives.driveType(letter)) {
    case platform::DRIVE_NO_ROOT_DIR:
    case platform::DRIVE_FIXED:
      return text + " (HardDisk, " + fileSystem + " file systém)";
    case platform::DRIVE_REMOVABLE:
      return text + " (Výměnný disk, " + fileSystem + " file systém)";
    case platform::DRIVE_REMOTE:
      return text + " (Síťový disk,  " + fileSystem + " file systém)";
    case platform::DRIVE_CDROM:
      return text + " (CD-ROM, " + fileSystem + " file systém)";
    default:
      return text;
  }
}

std::string LongNamesText(std::uint32_t maxComponentLength) {
  // Only exactly 255 counts as long names.
  return maxComponentLength == 255 ? "Ano" : "Ne";
}

SpaceTexts DriveSpaceTexts(long double totalBytes, long double freeBytes) {
  SpaceTexts texts;
  // A negative total, as for a drive that is not ready, returns every text empty.
  if (totalBytes < 0) return texts;
  const long double used = totalBytes - freeBytes;
  texts.total = BytesText(totalBytes);
  texts.totalMB = MegaBytesText(totalBytes);
  texts.used = BytesText(used);
  texts.usedMB = MegaBytesText(used);
  texts.free = BytesText(freeBytes);
  texts.freeMB = MegaBytesText(freeBytes);
  // This guard avoids dividing by zero, so a zero total leaves both percentage texts empty.
  if (totalBytes > 0) {
    // For example, total 200 and free 50 give used 150, "75.0 %" used and "25.0 %" free.
    texts.usedPercent = PercentText(used / totalBytes * 100);
    texts.freePercent = PercentText(freeBytes / totalBytes * 100);
  }
  return texts;
}

}  // namespace details
