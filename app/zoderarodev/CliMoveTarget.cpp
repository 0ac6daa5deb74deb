/*
 * Turns the --move argument into a native path and decides whether that folder may receive the
 * moved files, giving the refusal as one line of text. MoveTargetRefusal first reads the identity
 * of the searched folder on a watched thread, so that a mount that stopped answering cannot block
 * the run. It then hands that identity to OpenMoveTarget and words each of its refusals.
 */
#include "app/zoderarodev/CliMoveTarget.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "cleaner/MoveTarget.h"
#include "cleaner/WatchedThread.h"
#include "platform/DrivePaths.h"

namespace cli {

std::string NativeMoveTarget(platform::Drives& drives, const std::string& argument) {
  // Only the second character is checked, so "C:" and "C:\dir" both go through the drive map.
  // Trailing slashes are dropped, but a lone "/" is kept, and an unmapped drive's empty result
  // stays empty.
  if (argument.size() >= 2 && argument[1] == ':') {
    std::string native = platform::toNativePath(drives, argument);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    return native;
  }
  if (!argument.empty() && argument.front() == '/') return argument;
  // With a null buffer, getcwd allocates the string itself, so it must be freed. If it fails, "."
  // is used and the result stays relative.
  char* cwd = getcwd(nullptr, 0);
  std::string native = std::string(cwd ? cwd : ".") + "/" + argument;
  free(cwd);
  return native;
}

std::string MoveTargetRefusal(platform::Drives& drives, const std::string& native,
                              const std::string& searchedFolder,
                              std::chrono::milliseconds deadline) {
  // An empty path is what NativeMoveTarget gives for an unmapped drive letter.
  if (native.empty()) return "the move folder lies on no drive";
  std::vector<cleaner::FileIdentity> searched;
  if (!searchedFolder.empty()) {
    // Held by the thread too, which a folder that does not answer leaves behind.
    const auto st = std::make_shared<struct stat>();
    const auto found = std::make_shared<bool>(false);
    if (!cleaner::WatchedThread(deadline).run([searchedFolder, st, found] {
          *found = ::stat(searchedFolder.c_str(), st.get()) == 0;
        }))
      return "folder does not answer: " + searchedFolder;
    // A searched folder that stat cannot find adds no identity, so the searched-folder check has
    // nothing to compare against.
    if (*found)
      searched.push_back(
          {static_cast<std::uint64_t>(st->st_dev), static_cast<std::uint64_t>(st->st_ino)});
  }
  cleaner::MoveTargetWait wait;
  wait.deadline = deadline;
  // Any refusal the switch does not return for, CannotCreate included, ends in the last message.
  switch (cleaner::OpenMoveTarget(drives, native, searched, false, wait).refusal) {
    case cleaner::MoveTargetRefusal::None:
      return {};
    case cleaner::MoveTargetRefusal::ForeignLink:
      return "the move folder is reached through another user's symbolic link: " + native;
    case cleaner::MoveTargetRefusal::ForeignOwner:
      return "the move folder belongs to another user: " + native;
    case cleaner::MoveTargetRefusal::DriveRoot:
      return "files are not moved into a drive's root folder: " + native;
    case cleaner::MoveTargetRefusal::SearchedFolder:
      return "files are not moved into the folder being searched: " + native;
    case cleaner::MoveTargetRefusal::NoAnswer:
      return "the move folder does not answer: " + native;
    case cleaner::MoveTargetRefusal::CannotCreate:
      break;
  }
  return "the move folder cannot be made or is no folder: " + native;
}

}  // namespace cli
