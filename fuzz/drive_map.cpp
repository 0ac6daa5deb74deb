// The drive-map reader on any bytes: only letters C to Z, each with an absolute directory,
// or, for an optical drive named by its device, with that device and no directory yet.
#include <cstdint>
#include <string>

#include "platform/linux/DriveMap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const platform::native::DriveMap map = platform::native::parseDriveMapText(text);
  for (const auto& [letter, drive] : map) {
    if (letter < 'C' || letter > 'Z') __builtin_trap();
    if (drive.directory.empty()) {
      if (drive.kind != platform::DRIVE_CDROM || drive.source.rfind("/dev/", 0) != 0)
        __builtin_trap();
    } else if (drive.directory.front() != '/') {
      __builtin_trap();
    }
  }
  return 0;
}
