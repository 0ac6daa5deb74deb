// Prints the number of directory readers a search chooses by itself for each folder given,
// and what it took the folder's storage for (see platform/linux/DeviceReaders.h).
//
//   reader_count FOLDER...

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/DeviceReaders.h"

namespace {

const char* kindName(platform::native::StorageKind kind) {
  using platform::native::StorageKind;
  switch (kind) {
    case StorageKind::Memory:
      return "memory file system";
    case StorageKind::Network:
      return "network file system";
    case StorageKind::Fuse:
      return "FUSE file system";
    case StorageKind::Rotational:
      return "rotational disk";
    case StorageKind::SolidState:
      return "solid-state disk";
    case StorageKind::Virtual:
      return "virtual disk";
    case StorageKind::Unknown:
      break;
  }
  return "unknown storage";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<platform::native::MountEntry> mounts;
  platform::native::readMountTable("/proc/self/mountinfo", mounts);
  const platform::native::DeviceReaders readers;
  for (int i = 1; i < argc; ++i) {
    // As DeviceReaders takes it: by name, never resolved.
    std::string path = std::filesystem::path(argv[i]).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::printf("%s: %d readers (%s)\n", argv[i], readers.readersFor(argv[i]),
                kindName(platform::native::ClassifyStorage(path, mounts, "/sys")));
  }
  return 0;
}
