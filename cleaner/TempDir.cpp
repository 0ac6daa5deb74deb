/*
 * Converts between the environment's temporary folder and the dialog's drive-letter TempDir
 * through a DrivePathMap built from the platform's drives, and names the entries directly inside
 * the temporary folder that are left alone.
 */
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

std::string TempFolderNative(platform::Platform& platform, const std::string& tempDir) {
  if (tempDir != kTempDirNotDefined)
    return DrivePathMap(platform.drives).toNative(tempDir).value_or("");
  const std::string temp = platform.environment.tempDirectory();
  // A relative temporary folder gives no native folder, so the result is empty.
  return !temp.empty() && temp[0] == '/' ? temp : std::string();
}

bool IsProtectedTempChild(const std::string& name) {
  return !name.empty() && (name[0] == '.' || name.rfind("systemd-private-", 0) == 0);
}

}  // namespace cleaner
