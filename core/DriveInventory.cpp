/*
 * Rebuilds the drive inventory from the platform's drive queries into list lines, and maps old
 * list lines onto the rebuilt ones. CheckFreeSpaces fills Disks from index 1 for letters C to Z,
 * one record per listed line, then clears the records after them. FollowDrives matches new lines
 * to old records by root folder; CarrySelection and FollowLine use that match to keep selection
 * and focus when letters move.
 */
#include "core/DriveInventory.h"

#include "core/IniValues.h"
#include "core/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "platform/Utf8Cut.h"

namespace core {
namespace {

constexpr std::size_t kLabelLimit = 19;       // a 20-character label buffer
constexpr std::size_t kFileSystemLimit = 99;  // a 100-character file-system buffer
// The last index that the clearing loop in CheckFreeSpaces resets.
constexpr std::size_t kLastClearedPosition = 28;

// A failed query leaves empty texts, a zero length and cleared serials, not the record's old
// values.
void readVolume(platform::Drives& drives, DriveInfo& drive) {
  platform::VolumeInfo volume;
  const bool known = drives.volumeInformation(drive.Letter, volume);
  if (!known) volume = {};  // a failed query leaves empty texts and zeros
  drive.VolumeLabel = platform::CutUtf8(volume.label, kLabelLimit);
  drive.FileSystem = platform::CutUtf8(volume.fileSystem, kFileSystemLimit);
  drive.MaxComponentLength = volume.maxComponentLength;
  if (known) {
    SerialTexts(volume.serial, drive.SerialText, drive.SerialHex);
  } else {
    drive.SerialText.clear();
    drive.SerialHex.clear();
  }
}

}  // namespace

// Drives without a root folder count as local, like fixed drives.
std::string DriveKindWord(unsigned driveType) {
  switch (driveType) {
    case platform::DRIVE_NO_ROOT_DIR:
    case platform::DRIVE_FIXED:
      return "místní";
    case platform::DRIVE_REMOVABLE:
      return "výměnný";
    case platform::DRIVE_REMOTE:
      return "síťový";
    case platform::DRIVE_CDROM:
      return "CDROM";
    default:
      return "";
  }
}

InventoryListing CheckFreeSpaces(platform::Drives& drives, DriveInventory& inventory, SizeUnit unit,
                                 bool withPercent, bool readVolumeInfo,
                                 const std::vector<bool>& oldSelection) {
  InventoryListing listing;
  // n is the record to fill next, and record n is list line n - 1. Only addLine advances n, so an
  // unlisted letter's record is overwritten by the next letter.
  std::size_t n = 1;
  auto addLine = [&](char letter, const std::string& text) {
    listing.lines.push_back(std::string(1, letter) + ": " + text);
    ++n;
  };

  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    DriveInfo& r = inventory.Disks[n];
    r.Letter = letter;
    r.DriveType = static_cast<std::uint16_t>(drives.driveType(letter));
    r.Directory = drives.rootDirectory(letter);
    long double total = 0;
    long double free = 0;
    const bool ready = drives.diskSize(letter, total, free);
    // -1 marks a failed query; FreeBytes is written only for ready drives that get a line.
    r.TotalBytes = ready ? total : -1;

    // Otherwise label and serial keep their previous values; a not-ready CD-ROM clears its label
    // and hex serial below.
    if (readVolumeInfo && ready) readVolume(drives, r);

    switch (r.DriveType) {
      case platform::DRIVE_FIXED:
      case platform::DRIVE_REMOTE:
      case platform::DRIVE_NO_ROOT_DIR: {
        // A local or network drive that does not answer gets no line.
        if (!ready) break;
        r.FreeBytes = free;
        std::string text = FreeFigure(r.FreeBytes, unit);
        if (withPercent) {
          // The percentage asks the drive again, as it stands at this moment. A drive that no
          // longer answers keeps the figures just read: "0 %" would say it is full.
          long double nowTotal = total;
          long double nowFree = free;
          if (!drives.diskSize(letter, nowTotal, nowFree)) {
            nowTotal = total;
            nowFree = free;
          }
          text += " (" + PercentFigure(nowFree, nowTotal) + " %)";
        }
        addLine(letter, text);
        break;
      }
      case platform::DRIVE_REMOVABLE:
        if (!ready) {
          addLine(letter, "Removable not ready");
        } else {
          r.FreeBytes = free;
          addLine(letter, FreeFigure(r.FreeBytes, unit));
        }
        break;
      case platform::DRIVE_CDROM:
        if (!ready) {
          r.SerialHex.clear();
          r.VolumeLabel.clear();
          addLine(letter, "CD not ready");
        } else {
          // Without readVolumeInfo this is whatever label the record already held.
          addLine(letter, r.VolumeLabel);
        }
        break;
      default:
        break;  // unknown kinds and RAM disks are never listed
    }
  }

  // Three listed drives leave n at 4, so DiskCount is 3.
  inventory.DiskCount = static_cast<std::uint8_t>(n - 1);
  // Resets stale records from a longer earlier list; letter, byte figures and file system stay as
  // they were.
  for (std::size_t i = n; i <= kLastClearedPosition; ++i) {
    DriveInfo& r = inventory.Disks[i];
    r.VolumeLabel.clear();
    r.SerialText.clear();
    r.SerialHex.clear();
    r.DriveType = platform::DRIVE_UNKNOWN;
    r.Directory.clear();
    r.MinFreeMB = 0;
    r.WarnBelowMB = 0;
  }

  // Selection follows line position, not drive: line k keeps oldSelection[k], and extra lines
  // start unselected.
  listing.selected.resize(listing.lines.size(), false);
  for (std::size_t k = 0; k < listing.lines.size() && k < oldSelection.size(); ++k)
    listing.selected[k] = oldSelection[k];
  return listing;
}

std::vector<int> FollowDrives(const std::vector<DriveInfo>& oldLines,
                              const DriveInventory& inventory) {
  // from[k] is the old record index for new line k, or -1.
  std::vector<int> from(inventory.DiskCount, -1);
  for (std::size_t k = 0; k < from.size(); ++k) {
    const DriveInfo& now = inventory.Disks[k + 1];
    // The same folder under the same letter first (a folder a hand-written map gives two
    // letters), then the same folder under another letter.
    for (int pass = 0; pass < 2 && from[k] < 0; ++pass) {
      for (std::size_t j = 0; j < oldLines.size(); ++j) {
        const DriveInfo& before = oldLines[j];
        const bool sameLetter = before.Letter == now.Letter;
        // A drive without a root folder matches only a folderless one under the same letter;
        // otherwise the folder must match, and on pass 0 the letter too. Old D:/mnt/a and new
        // E:/mnt/a: pass 1 matches them.
        const bool same = now.Directory.empty()
                              ? before.Directory.empty() && sameLetter
                              : before.Directory == now.Directory && (sameLetter || pass == 1);
        if (same) {
          from[k] = static_cast<int>(j);
          break;
        }
      }
    }
  }
  return from;
}

std::vector<bool> CarrySelection(const std::vector<DriveInfo>& oldLines,
                                 const std::vector<bool>& oldSelected,
                                 const DriveInventory& inventory) {
  const std::vector<int> from = FollowDrives(oldLines, inventory);
  std::vector<bool> selected(from.size(), false);
  for (std::size_t k = 0; k < from.size(); ++k)
    selected[k] = from[k] >= 0 && static_cast<std::size_t>(from[k]) < oldSelected.size() &&
                  oldSelected[static_cast<std::size_t>(from[k])];
  return selected;
}

int FollowLine(const std::vector<DriveInfo>& oldLines, int oldLine,
               const DriveInventory& inventory) {
  if (oldLine < 0) return -1;
  const std::vector<int> from = FollowDrives(oldLines, inventory);
  // The first new line that came from oldLine, or -1 when its drive is gone.
  for (std::size_t k = 0; k < from.size(); ++k)
    if (from[k] == oldLine) return static_cast<int>(k);
  return -1;
}

int LineOfDirectory(const DriveInventory& inventory, const std::string& directory) {
  for (int line = 1; line <= inventory.DiskCount; ++line)
    if (inventory.Disks[static_cast<std::size_t>(line)].Directory == directory) return line;
  return 0;
}

bool LettersMoved(platform::Drives& drives, const DriveInventory& inventory) {
  for (int line = 1; line <= inventory.DiskCount; ++line) {
    const DriveInfo& r = inventory.Disks[static_cast<std::size_t>(line)];
    // Any letter whose root folder differs from the stored one means the list is stale.
    if (drives.rootDirectory(r.Letter) != r.Directory) return true;
  }
  return false;
}

std::string DriveHint(const DriveInventory& inventory, int line) {
  // line is zero-based here, so its record is line + 1; a line out of range names the whole
  // selection.
  if (line < 0 || line >= inventory.DiskCount) return "Vybrané disky";
  const DriveInfo& r = inventory.Disks[static_cast<std::size_t>(line) + 1];
  return std::string(1, r.Letter) + ": (" + r.VolumeLabel + "), " + DriveKindWord(r.DriveType);
}

void ApplyDriveMinimums(SettingsContext& context) {
  // A file that did not answer tells nothing: the limits stay as they are.
  if (context.settings.fileUnanswered) return;
  const std::optional<platform::ProfileFile> read =
      ReadSettingsFileWithin(context.platform.environment, context.loadDeadline);
  // A file not read within the load deadline leaves every limit unchanged.
  if (!read) return;
  const platform::ProfileFile& file = *read;
  for (std::size_t i = 1; i <= context.inventory.DiskCount; ++i) {
    DriveInfo& drive = context.inventory.Disks[i];
    // Other kinds keep whatever limits their record holds.
    if (drive.DriveType != platform::DRIVE_FIXED && drive.DriveType != platform::DRIVE_NO_ROOT_DIR)
      continue;
    std::string key = std::string("Disk ") + drive.Letter + ":";
    drive.MinFreeMB = IniToInt(file.getString("DiskChecking", key, "0"), 0);
    // The warning limit starts equal to the minimum.
    drive.WarnBelowMB = drive.MinFreeMB;
  }
}

}  // namespace core
