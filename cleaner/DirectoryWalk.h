#pragma once
// CollectDirectories: the list of directories a ZodeRarodev search goes through (DirList).

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/CallWatch.h"
#include "cleaner/DirList.h"
#include "cleaner/DirectoryMask.h"
#include "cleaner/EntryFacts.h"
#include "cleaner/KeepList.h"
#include "cleaner/ListedFile.h"
#include "cleaner/WalkProgress.h"
#include "platform/DirectoryReaders.h"
#include "platform/MessagePump.h"
#include "platform/Platform.h"

namespace cleaner {

// What a search sees of each directory and of each of its entries. The walk reads the
// directories on a few threads (WalkOptions::threads), so a visitor has two sides:
//
//   examine()      on the thread that reads the entry's directory (a worker or the caller's),
//                  while it is open there: reads what the search needs of one entry (size,
//                  date, kind) relative to `fd`, and says whether the search wants it at all.
//                  Several threads call it at once:
//                  it may use its arguments and state that stays unchanged during the walk,
//                  nothing else (no message pump, no progress view, no window).
//   directory(),   on the caller's thread, in DirList order, and inside a directory in the
//   file()         order the system listed the entries: exactly the calls a one-thread walk
//                  makes, whatever the number of threads, so a search that keeps files in
//                  the order it meets them gets the same rows. file() sees only the entries
//                  examine() wanted, with the facts it read.
class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  // One entry of a directory that is not a subdirectory: a file, a symbolic link (also one
  // to a directory, which a search leaves out), a device, socket or pipe. `type` is the
  // directory entry's type (DT_REG, DT_LNK, ...); DT_UNKNOWN only when the system gives no
  // type and the entry cannot be asked for one either. Names holding "\" never come. Ask
  // relative to `fd` (WalkStat with AT_SYMLINK_NOFOLLOW, which keeps the walk's deadline),
  // never by opening the file; the descriptor belongs to the walk. When a WalkStat fails,
  // return without touching anything else: the walk may have left this thread behind on a
  // hung mount, and the search's objects may be gone. The default wants every entry and
  // reads nothing.
  virtual bool examine(int fd, const char* name, unsigned char type, EntryFacts& facts) const {
    (void)fd, (void)name, (void)type, (void)facts;
    return true;
  }
  // A directory was entered (entry `index` of the list), before any of its files.
  virtual void directory(std::uint32_t index) { (void)index; }
  // An entry of directory `dir` that examine() wanted, with what it read.
  virtual void file(std::uint32_t dir, const char* name, unsigned char type,
                    const EntryFacts& facts) = 0;
};

struct WalkOptions {
  // Processed once per directory entered, whatever "Optimize Quarl for Speed" says, so the
  // windows stay alive during a long walk.
  platform::MessagePump* pump = nullptr;
  // Inside a directory being emptied: descend only into subdirectories this user owns.
  bool ownedOnly = false;
  uid_t owner = 0;
  // The device a directory lies on; a subdirectory on another device than the walk's root
  // is another file system (a mount) and is left out. Tests replace it to fake a mount.
  // Called on the threads that read directories, several at once. (A subdirectory that is a
  // mount point, or lies in another mount than the root, is left out whatever its device:
  // a bind mount of the same file system has the same one.)
  std::function<std::uint64_t(const std::string& realPath, std::uint64_t statDevice)> deviceOf;
  // Open descriptors the walk may hold (with several threads: in all, besides a few for each
  // reading thread; never more than a quarter of the process's limit of open files).
  std::size_t maxOpen = 48;
  // Threads that read directories: 1 to 64 workers, while the caller's thread hands what they
  // read on in order and pumps messages; 0 (or anything outside 1..64) chooses automatically: what
  // `readers` says for the root's storage, or without it as many as the machine gives this process
  // cores, at most 4. The results are the same for every number. (A low limit of open files
  // may hold the readers fewer; see WalkInParallel.)
  int threads = 0;
  // With `threads` automatic: the number of readers that suits the storage of a root
  // (16 on solid-state and virtual disks, 2 on spinning ones, ...). Asked on the caller's
  // thread before the walk starts.
  const platform::DirectoryReaders* readers = nullptr;
  // When set, raised to the most readers one walk of a root started (with `threads`
  // automatic, a walk of a local disk starts fewer while it reads from memory alone; see
  // ReaderGrowth.h). Written on the caller's thread.
  int* readersStarted = nullptr;
  // Set when `threads` holds a number the caller chose from the storage (one number for
  // the roots of a whole search) rather than one asked for: it is then the most, and the
  // readers grow toward it as with automatic threads.
  bool threadsChosen = false;
  // With several threads: the entries (examined and listed ones, and one for each folder)
  // the workers may read ahead of the caller's thread before they wait for it to catch up,
  // so memory stays bounded however far ahead they could read. One folder is always read
  // whole. Tests make it small.
  std::size_t readAheadLimit = std::size_t{1} << 16;
  // When both are set, each directory is listed while the walk has it open: every file that
  // a mask of `listMasks` finds (MatchEntry; with ownedOnly only this user's files) is
  // appended to `listed` with its DirList index, in DirList order and then listing order,
  // just as ListFiles over the finished DirList would give, without reading it again.
  const MaskSet* listMasks = nullptr;
  std::vector<ListedFile>* listed = nullptr;
  // Looked at after every message processing: once it is true the walk ends where it is
  // (the progress box's abort, confirmed by the user).
  const bool* stopRequested = nullptr;
  // When set, the root must still be this directory when the walk opens it; otherwise the
  // walk adds nothing. Closes the gap between a caller's check of the root and the walk.
  const FileIdentity* rootIdentity = nullptr;
  // The root is reached with OpenTrustedDirectory for `owner` (another user's symbolic link
  // on the way is not followed) instead of being resolved as it stands, and the walk starts
  // from that handle. With `ownedOnly` (a folder to empty) the root must also belong to
  // `owner` or root; without it (a folder the user named for a search) it may be anyone's.
  // A root that fails adds nothing.
  bool trustedRoot = false;
  // Subdirectories directly below the root whose names this returns true for are neither
  // entered nor added (the temporary folder's private folders of services and users).
  bool (*skipBelowRoot)(const std::string& name) = nullptr;
  // When set, sees every directory and every non-directory entry of the walk (see above),
  // besides any listing by `listMasks`.
  WalkVisitor* visitor = nullptr;
  // When set, its counts grow with every folder read and it is told of each (a search
  // passes its progress box here).
  WalkProgress* progress = nullptr;
  // When set, the entries of the keep list (KeepList.h) are left out wherever the walk meets
  // them: a kept folder is neither entered nor added (a kept root adds nothing), a kept file
  // is neither listed nor shown to the visitor. A root that lies in a kept folder adds
  // nothing either.
  std::shared_ptr<const KeepList> keep;
  // When set, grows by one for each folder the walk meets but cannot open or read (no
  // permission, an input/output error, ...), the root among them. Folders that are gone or
  // replaced by a link or file meanwhile, and those the walk leaves out by a rule (another
  // user's in a walk of own folders, another file system or mount, the root's skipped
  // children, a root refused by the link rule), do not count. Grown on the caller's thread.
  std::uint64_t* unreadableFolders = nullptr;
  // The deadline of each single call the walk makes (opening, listing or asking about a
  // folder or entry, also in examine()), not of a whole listing: a slow mount that answers
  // every call in time is read to its end. The first call that misses it marks its mount in
  // `hung`, the folder counts as unreadable, and so does every folder of that mount the walk
  // has found and not read yet, without a further call; the thread blocked in the call is
  // left behind (the walk returns without it). A stop also ends the walk at once, leaving
  // behind the readers that are inside a call.
  std::chrono::milliseconds callDeadline = platform::kMountCallDeadline;
  // The mounts found hung, shared by the walks of one search: a walk of a marked root, or of
  // a root on a marked device, reads nothing and counts its root as unreadable. Null: the
  // walk keeps its own.
  std::shared_ptr<HungMounts> hung;
  // After the walk has waited this long for one folder, it names that folder to `progress`
  // (WalkProgress::waitingFor).
  std::chrono::milliseconds nameWaitAfter{1000};
};

// Appends `root` and every directory below it to `list`, in depth-first pre-order (each
// directory before its subdirectories, subdirectories in the order the system lists them).
// `drivePath` is the drive-letter form of `realRoot` and must end in "\". The root may be a
// symbolic link (it is resolved first, or under the link rule with `trustedRoot`); below it
// no symbolic link is followed, no other file system and no mount point is entered, and
// names holding "\" are left out. Directories that cannot be read are skipped (and counted,
// see `unreadableFolders`); a root that cannot be opened adds nothing. Iterative: the
// depth of the tree costs memory, not stack. Nothing is read on the caller's thread: the root
// is opened, and the directories read, on threads whose every call keeps `callDeadline`.
// Every thread has ended when it returns, also after a stop, but those left behind inside a
// call (see `callDeadline`).
void CollectDirectories(const std::string& drivePath, const std::string& realRoot, DirList& list,
                        const WalkOptions& options = {});

// The number of threads that read directories in a walk with `requested` threads (see
// WalkOptions) when no DirectoryReaders is given, the caller's thread among them.
int WalkThreads(int requested);

// The number of threads for a walk of the roots at the native paths `roots` with `options`:
// `options.threads` when it is 1 to 64; otherwise the largest number `options.readers` gives
// for any of the roots (a search over several devices keeps the busiest one busy); without
// `readers` (or roots), WalkThreads(0). Always 1 to 64.
int ChooseWalkThreads(const WalkOptions& options, const std::vector<std::string>& roots);

}  // namespace cleaner
