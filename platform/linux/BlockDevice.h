#pragma once
// What sysfs says about the block device behind a mount source.

#include <string>

namespace platform::native {

// True when the device of `source` (e.g. "/dev/sdb1", also a symbolic link to it) or the
// whole disk it is a partition of reports itself removable in
// <sysRoot>/class/block/<name>/removable. False when sysfs does not know the device.
bool isRemovableBlockDevice(const std::string& sysRoot, const std::string& source);

}  // namespace platform::native
