#pragma once
// Optical drives on Linux: which ones the kernel knows, and the table of contents of the
// audio CD in one of them. An audio CD is never mounted, so LinuxDrives gives every optical
// drive a letter of its own and asks the drive itself what it holds.

#include <chrono>
#include <string>
#include <vector>

#include "platform/AudioCd.h"

namespace platform::native {

// "/dev/sr0", "/dev/sr1", ... for every optical drive in <sysRoot>/class/block, in order of
// the device number. Empty when there is none or sysfs cannot be read.
std::vector<std::string> listOpticalDevices(const std::string& sysRoot);

// Reads the table of contents of the disc in `device` with the CD-ROM ioctls, the device
// opened read-only and non-blocking (an empty tray or a closing door is no wait). True only
// for a disc whose tracks are all audio tracks. A drive that has not answered within
// `limit` counts as holding no audio CD; its late answer is dropped, and no second read of
// the same device starts until the first has ended.
bool readAudioCdToc(const std::string& device, AudioCdToc& toc,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(1500));

}  // namespace platform::native
