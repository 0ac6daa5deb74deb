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
//
// The folders are read away from the calling thread (the window's), each under a deadline: a
// home folder or a drive on a mount that stopped answering must not freeze the window. A
// folder that does not answer in time leaves the set incomplete, and then no folder to empty
// can be shown not to be protected: each counts as unknown, and the clean leaves it alone.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/CallWatch.h"
#include "cleaner/DirectoryChain.h"
#include "core/Settings.h"
#include "platform/Platform.h"

namespace cleaner {

// How the folders are read: each folder's reads as one job on a thread of its own, which
// must end within `deadline` while the caller's thread calls `whileWaiting` (a window's
// message pump). A folder that misses it marks its path in `hung` (when set), and a folder
// at or below a path marked there is not read at all: both leave the set incomplete.
struct FolderReading {
  std::chrono::milliseconds deadline = platform::kMountCallDeadline;
  std::function<void()> whileWaiting;
  HungMounts* hung = nullptr;
  // For tests: called on the reading thread, inside the job, before a folder is opened.
  std::function<void(const std::string& nativePath)> beforeOpen;
};

// The identities of a set of folders and of every folder above them.
class FolderSet {
 public:
  // Opens each of `nativeFolders` (following links: what counts is the folder they reach)
  // and each folder above it up to "/", by "..". A folder that cannot be opened adds nothing;
  // one that does not answer in time ends the reading, and the set is incomplete.
  FolderSet(const std::vector<std::string>& nativeFolders, const FolderReading& reading);
  bool holds(const FileIdentity& folder) const;
  // False when a folder did not answer in time: the set may lack it and those above it.
  bool complete() const { return complete_; }

 private:
  std::vector<FileIdentity> folders_;  // sorted
  bool complete_ = true;
};

enum class Protection {
  None,       // not a protected folder
  Protected,  // a protected folder: asked about (window) or refused (command line)
  Unknown,    // a protected folder did not answer in time, so this one may be one: left alone
};

class ProtectedFolders {
 public:
  // The fixed list, `home` (native) with its three folders, and the roots of the drives of
  // `platform` (network drives left out: asking a hung server would block the search).
  ProtectedFolders(platform::Platform& platform, const std::string& home,
                   const FolderReading& reading = {});
  // Whether `folder` is protected; for the temporary folder (`isTempDir`) the drive roots
  // do not count. A known protected folder is Protected even when the set is incomplete.
  Protection of(const FileIdentity& folder, bool isTempDir) const;

 private:
  FolderSet system_;
  FolderSet driveRoots_;
};

// The identity of the folder to empty `nativePath` as the standard clean reaches it (link
// rule of TrustedPath.h for `user`), read as `reading` says; nothing when it cannot be
// reached or does not answer in time.
std::optional<FileIdentity> FolderToEmptyIdentity(const std::string& nativePath, uid_t user,
                                                  const FolderReading& reading = {});

// "Složka X obsahuje N souborů (M MB). Opravdu ji chcete vyprázdnit?"
std::string ProtectedFolderQuestion(const std::string& folder, std::uint64_t files,
                                    std::uint64_t bytes);

// The folders to empty of a standard clean with `settings` ("Other Dirs" and the temporary
// folder `tempDir`, drive-letter paths, when the directory group is checked) that are
// protected, in the order the clean takes them. The command-line tool refuses to run with
// any of them. `home`: the native home folder; empty: the user's from the password database.
// Folders are read under platform.mountCallDeadline; a folder whose protection is unknown
// (see Protection) is not listed here: the clean itself leaves it alone.
std::vector<std::string> ProtectedFoldersToEmpty(platform::Platform& platform,
                                                 const core::Settings& settings,
                                                 const std::string& tempDir,
                                                 const std::string& home);

}  // namespace cleaner
