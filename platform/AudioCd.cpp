/*
 * Derives the Windows view of an audio CD from its table of contents: serial number, audio bytes
 * and track file names, the first two built on frame counts.
 */
#include "platform/AudioCd.h"

namespace platform {

namespace {

std::uint32_t frameCount(const CdAddress& at) {
  // Example: 2:03:10 gives 2 * 4500 + 3 * 75 + 10 = 9235 frames.
  return at.minutes * 4500u + at.seconds * 75u + at.frames;
}

}  // namespace

std::uint32_t AudioCdSerial(const AudioCdToc& toc) {
  std::uint32_t serial = 0;
  for (const CdAddress& start : toc.tracks)
    serial += (start.minutes << 16) | (start.seconds << 8) | start.frames;
  if (!toc.tracks.empty() && toc.tracks.size() < 3)
    serial += frameCount(toc.leadOut) - frameCount(toc.tracks.front());
  return serial;
}

long double AudioCdBytes(const AudioCdToc& toc) {
  return static_cast<long double>(frameCount(toc.leadOut)) * 2352.0L;
}

std::string CdTrackFileName(unsigned track) {
  std::string number = std::to_string(track);
  if (number.size() < 2) number = "0" + number;
  return "Track" + number + ".cda";
}

}  // namespace platform
