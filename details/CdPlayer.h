#pragma once
// Starting the CD player from the details window, by the command lines the program has
// always issued; the platform turns them into its own player (on Linux the drive's device
// and the track number).

#include <cstddef>

#include "platform/Platform.h"

namespace details {

// "cdplayer.exe D: /play". A failed start shows the CD player's failure box, owned by the
// details window. False when the start failed.
bool PlayAudioCd(platform::Platform& platform, char letter);

// "cdplayer.exe /play D:\Track03.cda" for the track on list line `line` (0 is track 1).
// A failed start shows nothing.
void PlayAudioTrack(platform::Platform& platform, char letter, std::size_t line);

}  // namespace details
