#pragma once
// Audio CDs as the program sees them. An audio CD cannot be mounted, so the platform reads
// its table of contents from the drive and reports the disc the way the Windows CD file
// system does: label "Audio CD", file system "CDFS", a serial number computed from the
// table, and one file "Track01.cda", "Track02.cda"... per track in the drive's root.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A position on the disc: minutes, seconds and frames (75 frames make a second).
struct CdAddress {
  unsigned minutes = 0;
  unsigned seconds = 0;
  unsigned frames = 0;
};

// The table of contents of an audio CD: where each track starts, and the lead-out, where
// the last track ends.
struct AudioCdToc {
  std::vector<CdAddress> tracks;
  CdAddress leadOut;
};

inline constexpr const char* kAudioCdLabel = "Audio CD";
inline constexpr const char* kAudioCdFileSystem = "CDFS";
// A disc holds at most 99 tracks.
constexpr std::size_t kMaxCdTracks = 99;

// The serial number Windows reports for the disc, by which disc catalogues name their
// sections: the sum over the tracks of (minutes << 16 | seconds << 8 | frames) of each
// start; with fewer than three tracks, plus the lead-out's frame count minus the first
// track's (a frame count being minutes * 4500 + seconds * 75 + frames). Sums wrap at 32 bits.
std::uint32_t AudioCdSerial(const AudioCdToc& toc);

// The bytes of audio on the disc (2352 bytes a frame up to the lead-out).
long double AudioCdBytes(const AudioCdToc& toc);

// "Track01.cda" for track 1; the number has at least two digits.
std::string CdTrackFileName(unsigned track);

}  // namespace platform
