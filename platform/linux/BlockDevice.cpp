#include "platform/linux/BlockDevice.h"

#include <filesystem>
#include <fstream>

namespace platform::native {

namespace fs = std::filesystem;

namespace {
bool readsOne(const fs::path& file) {
  std::ifstream in(file);
  char c = 0;
  return in.get(c) && c == '1';
}
}  // namespace

bool isRemovableBlockDevice(const std::string& sysRoot, const std::string& source) {
  std::error_code error;
  fs::path device = fs::canonical(source, error);  // follows /dev/disk/by-* links
  if (error) device = source;
  const fs::path entry = fs::path(sysRoot) / "class" / "block" / device.filename();
  if (!fs::exists(entry, error)) return false;
  if (readsOne(entry / "removable")) return true;
  // A partition has no "removable" of its own; its disk is the parent in the device tree.
  if (fs::exists(entry / "partition", error)) {
    const fs::path disk = fs::canonical(entry, error).parent_path();
    if (!error) return readsOne(disk / "removable");
  }
  return false;
}

}  // namespace platform::native
