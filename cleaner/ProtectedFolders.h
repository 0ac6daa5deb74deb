#pragma once
// The folders a standard clean must not empty unasked: "/", each drive's root, the home
// folder, ~/.config, ~/.local, ~/.ssh, /etc, /usr, /var, /boot, /home, and every folder
// above any of them. Known by device and inode, never by path text, so another spelling, a
// drive letter or a bind mount of the same folder is still that folder. The window asks
// before it shows the files of such a folder to empty; the command-line tool refuses it.
//
// The temporary folder is held to the system folders only, not to the drive roots: where
// /tmp is a partition of its own it is a drive's root, and emptying it is what the
// temporary-folder check box asks for.

#include <optional>
#include <string>
#include <vector>

#include "cleaner/DirectoryChain.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

// The identities of a set of folders and of every folder above them.
class FolderSet {
 public:
  // Opens each of `nativeFolders` (following links: what counts is the folder they reach)
  // and each folder above it up to "/", by "..". A folder that cannot be opened adds nothing.
  explicit FolderSet(const std::vector<std::string>& nativeFolders);
  bool holds(const FileIdentity& folder) const;

 private:
  std::vector<FileIdentity> folders_;  // sorted
};

class ProtectedFolders {
 public:
  // The fixed list, `home` (native) with its three folders, and the roots of the drives of
  // `platform` (network drives left out: asking a hung server would block the search).
  ProtectedFolders(platform::Platform& platform, const std::string& home);
  // Whether `folder` is protected; for the temporary folder (`isTempDir`) the drive roots
  // do not count.
  bool covers(const FileIdentity& folder, bool isTempDir) const;

 private:
  FolderSet system_;
  FolderSet driveRoots_;
};

// The identity of the folder to empty `nativePath` as the standard clean reaches it (link
// rule of TrustedPath.h for `user`); nothing when it cannot be reached.
std::optional<FileIdentity> FolderToEmptyIdentity(const std::string& nativePath, uid_t user);

// "Složka X obsahuje N souborů (M MB). Opravdu ji chcete vyprázdnit?"
std::string ProtectedFolderQuestion(const std::string& folder, std::uint64_t files,
                                    std::uint64_t bytes);

// The folders to empty of a standard clean with `settings` ("Other Dirs" and the temporary
// folder `tempDir`, drive-letter paths, when the directory group is checked) that are
// protected, in the order the clean takes them. The command-line tool refuses to run with
// any of them. `home`: the native home folder; empty: the user's from the password database.
std::vector<std::string> ProtectedFoldersToEmpty(platform::Platform& platform,
                                                 const core::Settings& settings,
                                                 const std::string& tempDir,
                                                 const std::string& home);

}  // namespace cleaner
