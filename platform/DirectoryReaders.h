#pragma once
// How many threads should read directories at once on the storage that holds a folder. A
// thread that waits for a directory block from the disk uses no core, so the right number
// follows how many requests the device serves at once, not the number of cores. The Linux
// answer (platform/linux/DeviceReaders.h) asks the mount table and sysfs; tests give fixed
// numbers (platform/fake/FakeDirectoryReaders.h).

#include <string>

namespace platform {

class DirectoryReaders {
 public:
  virtual ~DirectoryReaders() = default;
  // The number of reading threads (1 to 64) that suits the storage holding the folder at the
  // native path `path`. Never fails: storage it cannot tell answers as an unknown disk does.
  virtual int readersFor(const std::string& path) const = 0;
};

}  // namespace platform
