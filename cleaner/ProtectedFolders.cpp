#include "cleaner/ProtectedFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cleaner/DrivePathMap.h"
#include "cleaner/MaskList.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/UniqueFd.h"
#include "core/SizeTexts.h"

namespace cleaner {
namespace {

bool before(const FileIdentity& a, const FileIdentity& b) {
  return a.inode != b.inode ? a.inode < b.inode : a.device < b.device;
}

bool identityOf(int fd, FileIdentity& identity) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

}  // namespace

FolderSet::FolderSet(const std::vector<std::string>& nativeFolders) {
  for (const std::string& path : nativeFolders) {
    UniqueFd at(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    FileIdentity identity;
    // Up by ".." until "/" (whose ".." is itself); bounded against a loop of any kind.
    for (int level = 0; at && identityOf(at.get(), identity) && level < 4096; ++level) {
      folders_.push_back(identity);
      UniqueFd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      FileIdentity parent;
      if (!up || !identityOf(up.get(), parent) ||
          (parent.device == identity.device && parent.inode == identity.inode))
        break;
      at = std::move(up);
    }
  }
  std::sort(folders_.begin(), folders_.end(), before);
  folders_.erase(
      std::unique(folders_.begin(), folders_.end(),
                  [](auto& a, auto& b) { return a.device == b.device && a.inode == b.inode; }),
      folders_.end());
}

bool FolderSet::holds(const FileIdentity& folder) const {
  return std::binary_search(folders_.begin(), folders_.end(), folder, before);
}

namespace {

std::vector<std::string> systemFolders(const std::string& home) {
  std::vector<std::string> paths{"/", "/etc", "/usr", "/var", "/boot", "/home"};
  if (!home.empty() && home[0] == '/')
    for (const char* below : {"", "/.config", "/.local", "/.ssh"}) paths.push_back(home + below);
  return paths;
}

std::vector<std::string> driveRoots(platform::Platform& platform) {
  std::vector<std::string> paths;
  DrivePathMap map(platform.drives);
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (!map.root(letter).empty() && platform.drives.driveType(letter) != platform::DRIVE_REMOTE)
      paths.push_back(map.root(letter));
  return paths;
}

}  // namespace

ProtectedFolders::ProtectedFolders(platform::Platform& platform, const std::string& home)
    : system_(systemFolders(home)), driveRoots_(driveRoots(platform)) {}

bool ProtectedFolders::covers(const FileIdentity& folder, bool isTempDir) const {
  return system_.holds(folder) || (!isTempDir && driveRoots_.holds(folder));
}

std::optional<FileIdentity> FolderToEmptyIdentity(const std::string& nativePath, uid_t user) {
  TrustedDirectory folder = OpenTrustedDirectory(nativePath, {user, false, false, false});
  FileIdentity identity;
  if (!folder.ok() || !identityOf(folder.fd.get(), identity)) return std::nullopt;
  return identity;
}

std::string ProtectedFolderQuestion(const std::string& folder, std::uint64_t files,
                                    std::uint64_t bytes) {
  std::string count = std::to_string(files);
  core::SetDots(count);
  return "Složka " + folder + " obsahuje " + count + " souborů (" +
         core::FreeFigure(static_cast<long double>(bytes), core::SizeUnit::MegaBytes) +
         " MB). Opravdu ji chcete vyprázdnit?";
}

std::vector<std::string> ProtectedFoldersToEmpty(platform::Platform& platform,
                                                 const core::Settings& settings,
                                                 const std::string& tempDir,
                                                 const std::string& home) {
  std::vector<std::pair<std::string, bool>> toEmpty;  // folder, whether the temporary one
  std::vector<std::string> found;
  if (!settings.groupChecked[0]) return found;
  if (settings.cleanUpOthers) {
    std::string others = settings.otherDirs;
    if (!others.empty() && others.back() != '\\') others += '\\';
    std::vector<std::string> entries;
    SplitMaskList(others, entries);
    for (auto& entry : entries) toEmpty.emplace_back(entry, false);
  }
  if (settings.cleanUpWinTempDir) toEmpty.emplace_back(tempDir, true);
  if (toEmpty.empty()) return found;
  std::string homeFolder = home;
  if (homeFolder.empty())
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) homeFolder = pw->pw_dir;
  const ProtectedFolders guarded(platform, homeFolder);
  DrivePathMap map(platform.drives);
  const auto tempNative = map.toNative(tempDir);
  const auto tempIdentity =
      tempNative ? FolderToEmptyIdentity(*tempNative, ::geteuid()) : std::nullopt;
  for (const auto& [entry, isTemp] : toEmpty) {
    const auto native = map.toNative(entry);
    if (!native) continue;
    const auto identity = FolderToEmptyIdentity(*native, ::geteuid());
    // "Other Dirs" may name the temporary folder too: it is then held to the same rule.
    const bool temp =
        isTemp || (identity && tempIdentity && identity->device == tempIdentity->device &&
                   identity->inode == tempIdentity->inode);
    if (identity && guarded.covers(*identity, temp)) found.push_back(entry);
  }
  return found;
}

}  // namespace cleaner
