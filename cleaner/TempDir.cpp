#include "cleaner/TempDir.h"

#include "cleaner/DrivePathMap.h"

namespace cleaner {

std::string ComputeTempDir(platform::Platform& platform) {
  std::string temp = platform.environment.tempDirectory();
  if (temp == platform.environment.currentDirectory()) return kTempDirNotDefined;
  DrivePathMap map(platform.drives);
  auto drivePath = map.toDrivePath(temp);
  return drivePath ? *drivePath : std::string(kTempDirNotDefined);
}

bool IsProtectedTempChild(const std::string& name) {
  return !name.empty() && (name[0] == '.' || name.rfind("systemd-private-", 0) == 0);
}

}  // namespace cleaner
