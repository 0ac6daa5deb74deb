#pragma once
// The page "AudioCD" of the details window: the disc in one CD-ROM drive (CDDrive) with its
// performer, album and track list, taken from the disc catalogue "cdplayer.ini" in the
// settings directory when it has an entry for the disc (section named by the disc's serial
// number in hexadecimal, SerialHex), otherwise from the disc's tracks. The catalogue is only
// read. Also the display name that stands in for an audio CD's label.

#include <cstdint>
#include <string>
#include <vector>

#include "core/DriveInfo.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace details {

inline constexpr const char* kCatalogueFileName = "cdplayer.ini";

// Which CD-ROM drive FindCDRom looks for.
enum CdSearch { FirstCdRom = 0, PreviousCdRom = 1, NextCdRom = 2 };

// The Disks index of the first listed CD-ROM drive, or the nearest one before or after
// `cdDrive`; `cdDrive` itself when there is none.
std::uint8_t FindCDRom(const core::DriveInventory& inventory, std::uint8_t cdDrive, CdSearch mode);

// "Seznam stop (3 stopy):" - "stop):" for 1 and 5..99,999 tracks, "stopy):" for 2..4, and
// no ending at all for other counts ("Seznam stop (0 ").
std::string TrackHeading(long long count);

// The name of the audio CD of `record` built from `pattern` ("CD Audio Display Type"):
// "%1" the performer, "%2" the album, "%3" the number of tracks from the catalogue, with
// "{Autor}", "{Album}" and "{Stop}" where the catalogue has no value; "%" followed by any
// other character gives nothing.
std::string CdDisplayName(platform::Environment& environment, const core::DriveInfo& record,
                          const std::string& pattern);

// What the page shows.
struct CdPageView {
  std::string drive;      // Label41, "D:"
  std::string source;     // Label47, where the information comes from
  std::string performer;  // Edit2
  std::string album;      // Edit3
  // Label48; kept as it was when the drive holds no audio CD, so it starts as the label's
  // own caption.
  std::string heading = "Seznam stop:";
  std::vector<std::string> tracks;  // ListBox1
  bool tracksEnabled = true;
};

// The page's state for the run: the drive shown and the disc it was last filled for.
class AudioCdPage {
 public:
  std::uint8_t CDDrive = 0;
  std::string LastCDId = "000000";  // matches no disc

  // Fills `view` for Disks[CDDrive]. Does nothing and returns false while the page already
  // shows this drive's disc, so the periodic refresh keeps the list and its selection.
  // Track lines: from the catalogue at most 99 (the most a disc holds), whatever its
  // "numtracks" says; otherwise one "Audio stopa k" per track of the disc.
  bool FillCDInfo(platform::Platform& platform, const core::DriveInventory& inventory,
                  const core::Settings& settings, CdPageView& view);

 private:
  std::uint8_t lastDrive_ = 0;
};

}  // namespace details
