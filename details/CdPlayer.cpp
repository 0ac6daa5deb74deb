/*
 * Starts the CD player by building command lines and passing them to platform.programs.winExec.
 * PlayAudioCd reports a failed start with a message box, while PlayAudioTrack ignores the result.
 */
#include "details/CdPlayer.h"

#include <string>

#include "platform/AudioCd.h"

namespace details {

namespace {
// The same box the main window's CD-player command shows.
constexpr const char* kPlayerFailureText =
    "Nepodařilo se spustit CDPlayer, zřejmě není přítomen v systému";
constexpr const char* kPlayerFailureCaption = "Upozornění";
}  // namespace

bool PlayAudioCd(platform::Platform& platform, char letter) {
  const std::string command = "cdplayer.exe " + std::string(1, letter) + ": /play";
  // Results of 32 or more count as a successful start, smaller ones as failure.
  if (platform.programs.winExec(command, platform::SW_SHOWNORMAL) >= 32) return true;
  platform.boxes.messageBox("TDetails", kPlayerFailureText, kPlayerFailureCaption,
                            platform::MB_OK | platform::MB_ICONSTOP);
  return false;
}

void PlayAudioTrack(platform::Platform& platform, char letter, std::size_t line) {
  const std::string track = platform::CdTrackFileName(static_cast<unsigned>(line) + 1);
  platform.programs.winExec("cdplayer.exe /play " + std::string(1, letter) + ":\\" + track,
                            platform::SW_SHOWNORMAL);
}

}  // namespace details
