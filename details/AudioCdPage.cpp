/*
 * Fills the AudioCD page and builds a disc's display name from the drive inventory and the
 * catalogue file. Every caller reads the catalogue afresh through openCatalogue. FillCDInfo
 * remembers the disc identifier and drive it last showed, so repeated refreshes leave the view
 * alone. It then takes one of three cases: no audio CD, no catalogue entry (lines counted from the
 * disc's contents), or a catalogue entry. FindCDRom walks Disks by index, and TrackHeading chooses
 * the count's ending.
 */
#include "details/AudioCdPage.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/IniValues.h"
#include "platform/AudioCd.h"
#include "platform/ProfileFile.h"

namespace details {

namespace {

constexpr std::chrono::milliseconds kCatalogueDeadline{1000};

// The catalogue section of a disc: its serial number in hexadecimal, without the blank the
// identifier ends with.
std::string sectionOf(const core::DriveInfo& record) {
  std::string section = record.SerialHex;
  while (!section.empty() && section.back() == ' ') section.pop_back();
  return section;
}

// Read by a child process under a deadline: the settings folder may lie on a mount that no
// longer answers, and a catalogue that does not answer reads as empty.
platform::ProfileFile openCatalogue(platform::Environment& environment) {
  const std::string path = platform::profileFilePath(environment, kCatalogueFileName);
  platform::ChildWait wait;
  wait.limit = kCatalogueDeadline;
  std::optional<platform::OwnText> read =
      platform::readOwnTextWithin(path, platform::Owner::UserOrRoot, wait);
  // An unread or timed-out file gives empty text, so every getString on it returns its default.
  return platform::ProfileFile(path, read ? std::move(*read) : platform::OwnText{});
}

bool isAudioCd(const core::DriveInfo& record) {
  // Both the kind and the label must match, so a CD-ROM holding a data disc is not an audio CD.
  return record.DriveType == platform::DRIVE_CDROM && record.VolumeLabel == platform::kAudioCdLabel;
}

std::string twoDigits(long long number) {
  // For example, 7 gives "07" and 12 gives "12".
  return (number < 10 ? "0" : "") + std::to_string(number);
}

}  // namespace

std::uint8_t FindCDRom(const core::DriveInventory& inventory, std::uint8_t cdDrive, CdSearch mode) {
  auto isCdRom = [&](int i) { return inventory.Disks[i].DriveType == platform::DRIVE_CDROM; };
  const int count = inventory.DiskCount;
  switch (mode) {
    case FirstCdRom:
      // Disks is indexed from 1 here, so drives occupy 1..count.
      for (int i = 1; i <= count; ++i)
        if (isCdRom(i)) return static_cast<std::uint8_t>(i);
      break;
    case PreviousCdRom:
      // Starting from min(cdDrive, count + 1) - 1 lets a drive number past the list search from
      // the last drive. For example, cdDrive 9 with count 5 starts at 5, while cdDrive 0 starts at
      // -1 and finds nothing.
      for (int i = std::min<int>(cdDrive, count + 1) - 1; i >= 1; --i)
        if (isCdRom(i)) return static_cast<std::uint8_t>(i);
      break;
    case NextCdRom:
      for (int i = cdDrive + 1; i <= count; ++i)
        if (isCdRom(i)) return static_cast<std::uint8_t>(i);
      break;
  }
  // With no match the current drive is kept.
  return cdDrive;
}

std::string TrackHeading(long long count) {
  std::string heading = "Seznam stop (" + std::to_string(count) + " ";
  // For example, 1 gives "Seznam stop (1 stop):", 3 gives "...stopy):", and 0 gives "Seznam stop
  // (0 ".
  if (count == 1 || (count >= 5 && count <= 99999)) return heading + "stop):";
  if (count >= 2 && count <= 4) return heading + "stopy):";
  return heading;
}

std::string CdDisplayName(platform::Environment& environment, const core::DriveInfo& record,
                          const std::string& pattern) {
  const platform::ProfileFile catalogue = openCatalogue(environment);
  const std::string section = sectionOf(record);
  std::string name;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool afterPercent = i > 0 && pattern[i - 1] == '%';
    // The character after a '%' is never copied. At a '%', the following character picks the
    // field, so "%1 - %2" gives performer, " - ", album.
    if (pattern[i] != '%' && !afterPercent) {
      name += pattern[i];
      continue;
    }
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (next == '1') name += catalogue.getString(section, "Artist", "{Autor}");
    if (next == '2') name += catalogue.getString(section, "Title", "{Album}");
    if (next == '3') name += catalogue.getString(section, "Numtracks", "{Stop}");
  }
  return name;
}

bool AudioCdPage::FillCDInfo(platform::Platform& platform, const core::DriveInventory& inventory,
                             const core::Settings& settings, CdPageView& view) {
  const core::DriveInfo& r = inventory.Disks[CDDrive];
  // The drive takes part too: two empty drives share the empty identifier, and the page
  // must still name the drive it shows.
  if (r.SerialHex == LastCDId && CDDrive == lastDrive_) return false;
  // Recorded before any case is chosen, so even a drive without an audio CD counts as shown and
  // later refreshes return false.
  LastCDId = r.SerialHex;
  lastDrive_ = CDDrive;
  view.tracksEnabled = true;
  view.tracks.clear();
  // A record with no letter shows an empty drive text.
  view.drive = r.Letter ? std::string(1, r.Letter) + ":" : std::string();
  const platform::ProfileFile catalogue = openCatalogue(platform.environment);
  const std::string section = sectionOf(r);

  if (!isAudioCd(r)) {
    view.source = "V jednotce není AudioCD";
    view.performer = view.album = "N/A";
    view.tracks = {"N/A"};
    view.tracksEnabled = false;
    return true;
  }

  // The entry only counts when reading is allowed and EntryType parses to a nonzero number. An
  // unparsable value falls back to 0.
  const bool fromCatalogue = settings.useCdPlayerIni &&
                             core::IniToInt(catalogue.getString(section, "EntryType", "0"), 0) != 0;
  if (!fromCatalogue) {
    view.source = settings.useCdPlayerIni ? "V souboru \"cdplayer.ini\" není záznam"
                                          : "Čtení informací z \"cdplayer.ini\" zakázáno";
    view.performer = "{Neznámý interpret}";
    view.album = "{Neznámé album}";
    platform::AudioCdToc toc;
    // A failed read empties the list, so the heading becomes "Seznam stop (0 ".
    if (!platform.drives.audioCdContents(r.Letter, toc)) toc.tracks.clear();
    const std::size_t count = std::min(toc.tracks.size(), platform::kMaxCdTracks);
    for (std::size_t k = 1; k <= count; ++k)
      view.tracks.push_back("Audio stopa " + std::to_string(k));
    view.heading = TrackHeading(static_cast<long long>(count));
    return true;
  }

  view.source = "Informace ze souboru \"cdplayer.ini\"";
  view.performer = catalogue.getString(section, "artist", "{Neznámý autor}");
  view.album = catalogue.getString(section, "title", "{Neznámé album}");
  // -1 marks a missing or unparsable count. The heading then shows "(N/A)", and min keeps lines at
  // -1 so no line is added. A count of 12 gives lines "01 - ..." through "12 - ...".
  const long long count = core::IniToInt(catalogue.getString(section, "numtracks", "-1"), -1);
  view.heading = count == -1 ? "Seznam stop: (N/A)" : TrackHeading(count);
  const long long lines = std::min<long long>(count, platform::kMaxCdTracks);
  for (long long i = 0; i < lines; ++i) {
    view.tracks.push_back(twoDigits(i + 1) + " - " +
                          catalogue.getString(section, std::to_string(i), "{Neznámá stopa}"));
  }
  return true;
}

}  // namespace details
