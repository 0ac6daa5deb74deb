#pragma once
// Optical drives on Linux: which ones the kernel knows, and the table of contents of the
// audio CD in one of them. An audio CD is never mounted, so LinuxDrives gives every optical
// drive a letter of its own and asks the drive itself what it holds.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/AudioCd.h"

namespace platform::native {

// "/dev/sr0", "/dev/sr1", ... for every optical drive in <sysRoot>/class/block, in order of
// the device number. Empty when there is none or sysfs cannot be read.
std::vector<std::string> listOpticalDevices(const std::string& sysRoot);

// Reads the table of contents of the disc in `device` with the CD-ROM ioctls, the device
// opened read-only and non-blocking (an empty tray or a closing door is no wait). True only
// for a disc whose tracks are all audio tracks. The read runs in a child process
// (platform/Deadline.h), so no thread of this process ever waits in the drive: a drive that
// has not answered within `limit` counts as holding no audio CD, and no second read of the
// same device starts until that child has ended. `whileWaiting` runs about every 50 ms
// while the caller waits (a window's message pump).
bool readAudioCdToc(const std::string& device, AudioCdToc& toc,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(1500),
                    const std::function<void()>& whileWaiting = {});

}  // namespace platform::native
