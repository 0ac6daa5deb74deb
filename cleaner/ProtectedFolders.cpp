/*
 * Finds out which folders a standard clean must not empty by comparing device and inode
 * identities, read on a watched thread under a deadline so that a stalled mount cannot block the
 * caller. FolderSet walks each given folder and every folder above it by "..". It keeps the
 * identities it finds sorted and free of duplicates, so that holds() can use a binary search.
 * ProtectedFolders keeps one set for the system and home folders and one for drive roots, and of()
 * weighs the two sets into a Protection. ProtectedFoldersToEmpty reads each folder to empty in the
 * same way, sharing one HungMounts so a folder that timed out is not asked again.
 */
#include "cleaner/ProtectedFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "cleaner/DrivePathMap.h"
#include "cleaner/MaskList.h"
#include "cleaner/TempDir.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/UniqueFd.h"
#include "cleaner/WatchedThread.h"
#include "core/SizeTexts.h"

namespace cleaner {
namespace {

// Compares inode first and device second; holds() and the std::unique pass both depend on folders_
// being sorted in exactly this order.
bool before(const FileIdentity& a, const FileIdentity& b) {
  return a.inode != b.inode ? a.inode < b.inode : a.device < b.device;
}

// On failure `identity` is left as it was; callers look only at the return value.
bool identityOf(int fd, FileIdentity& identity) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

// Appends the identity of `path` and of each folder above it up to "/" (whose ".." is
// itself); bounded against a loop of any kind.
void identitiesUpFrom(const std::string& path, std::vector<FileIdentity>& into) {
  // O_PATH yields a descriptor good for fstat and openat without needing read permission. For
  // "/home/u" the loop appends /home/u, /home and "/", then stops because the ".." of "/" has the
  // same identity as "/".
  UniqueFd at(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  FileIdentity identity;
  for (int level = 0; at && identityOf(at.get(), identity) && level < 4096; ++level) {
    into.push_back(identity);
    UniqueFd up(::openat(at.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    FileIdentity parent;
    if (!up || !identityOf(up.get(), parent) ||
        (parent.device == identity.device && parent.inode == identity.inode))
      break;
    // Moving `up` into `at` closes the descriptor of the level just read.
    at = std::move(up);
  }
}

}  // namespace

FolderSet::FolderSet(const std::vector<std::string>& nativeFolders, const FolderReading& reading) {
  WatchedThread reader(reading.deadline);
  for (const std::string& path : nativeFolders) {
    // The break also skips every folder later in the list, so complete_ false can mean several
    // folders are missing.
    if (reading.hung && reading.hung->holds(path)) {
      complete_ = false;
      break;
    }
    // Held by the job too: a job left behind on a hung mount still has it.
    const auto found = std::make_shared<std::vector<FileIdentity>>();
    const bool inTime = reader.run(
        [path, found, before = reading.beforeOpen] {
          if (before) before(path);
          identitiesUpFrom(path, *found);
        },
        reading.whileWaiting);
    // `run` returns false when the job missed the deadline; `found` may still be filling then, so
    // none of it is used.
    if (!inTime) {
      if (reading.hung) reading.hung->markRoot(path);
      complete_ = false;
      break;
    }
    folders_.insert(folders_.end(), found->begin(), found->end());
  }
  // Every path shares "/" and often /home, so the sort and unique step collapses those repeats
  // into a single entry.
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
  // An empty or relative home adds nothing. "/home/u" adds /home/u, /home/u/.config,
  // /home/u/.local and /home/u/.ssh.
  if (!home.empty() && home[0] == '/')
    for (const char* below : {"", "/.config", "/.local", "/.ssh"}) paths.push_back(home + below);
  return paths;
}

std::vector<std::string> driveRoots(platform::Platform& platform) {
  std::vector<std::string> paths;
  DrivePathMap map(platform.drives);
  // Only letters C to Z are considered, and each unmapped letter or remote drive is skipped.
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (!map.root(letter).empty() && platform.drives.driveType(letter) != platform::DRIVE_REMOTE)
      paths.push_back(map.root(letter));
  return paths;
}

}  // namespace

ProtectedFolders::ProtectedFolders(platform::Platform& platform, const std::string& home,
                                   const FolderReading& reading)
    : system_(systemFolders(home), reading), driveRoots_(driveRoots(platform), reading) {}

Protection ProtectedFolders::of(const FileIdentity& folder, bool isTempDir) const {
  // A match is checked before completeness, so a folder found in an incomplete set is still
  // Protected.
  if (system_.holds(folder) || (!isTempDir && driveRoots_.holds(folder)))
    return Protection::Protected;
  // For the temporary folder only the system set's completeness matters, because drive roots do
  // not apply to it.
  if (!system_.complete() || (!isTempDir && !driveRoots_.complete())) return Protection::Unknown;
  return Protection::None;
}

std::optional<FileIdentity> FolderToEmptyIdentity(const std::string& nativePath, uid_t user,
                                                  const FolderReading& reading) {
  if (reading.hung && reading.hung->holds(nativePath)) return std::nullopt;
  const auto identity = std::make_shared<std::optional<FileIdentity>>();
  const bool inTime = WatchedThread(reading.deadline)
                          .run(
                              [nativePath, user, identity] {
                                // `identity` stays empty when the folder cannot be opened or fstat
                                // fails, and the caller treats that the same as a timeout.
                                TrustedDirectory folder =
                                    OpenTrustedDirectory(nativePath, {user, false, false, false});
                                FileIdentity read;
                                if (folder.ok() && identityOf(folder.fd.get(), read))
                                  *identity = read;
                              },
                              reading.whileWaiting);
  if (!inTime) {
    if (reading.hung) reading.hung->markRoot(nativePath);
    return std::nullopt;
  }
  return *identity;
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
  // With the directory group unchecked nothing is emptied, so nothing is reported.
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
  // If the password lookup fails too, home stays empty and systemFolders adds no home folders.
  if (homeFolder.empty())
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) homeFolder = pw->pw_dir;
  // A folder that does not answer is not asked again in this check.
  HungMounts hung;
  FolderReading reading;
  reading.deadline = platform.mountCallDeadline;
  reading.hung = &hung;
  const ProtectedFolders guarded(platform, homeFolder, reading);
  DrivePathMap map(platform.drives);
  const std::string tempNative = TempFolderNative(platform, tempDir);
  const auto tempIdentity =
      tempNative.empty() ? std::nullopt : FolderToEmptyIdentity(tempNative, ::geteuid(), reading);
  for (const auto& [entry, isTemp] : toEmpty) {
    const auto native = map.toNative(entry);
    // An entry with no native path is skipped rather than reported.
    if (!native) continue;
    const auto identity = FolderToEmptyIdentity(*native, ::geteuid(), reading);
    // "Other Dirs" may name the temporary folder too: it is then held to the same rule.
    const bool temp =
        isTemp || (identity && tempIdentity && identity->device == tempIdentity->device &&
                   identity->inode == tempIdentity->inode);
    // An Unknown verdict and an unreadable folder are both left out of the list.
    if (identity && guarded.of(*identity, temp) == Protection::Protected) found.push_back(entry);
  }
  return found;
}

}  // namespace cleaner
