#pragma once
// The keep list: files and folders that no search ever lists. Each entry is a native path,
// opened once per search without following a symbolic link on any of its names, and known
// from then on by its device and inode, so whatever drive letter, searched folder or bind
// mount reaches it, it is the same entry. A kept folder keeps everything below it: the walk
// does not enter it (DirectoryWalk.h, WalkOptions::keep), and so never lists, empties or
// removes anything there.
//
// In the settings file the list is one text ("Keep List"): the paths separated by ";", each
// with "%" written as "%25", ";" as "%3B" and line breaks as "%0A" and "%0D", and a blank at
// either end of the whole text as "%20" or "%09", so that any native name fits.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cleaner/CallWatch.h"
#include "cleaner/DirectoryChain.h"

namespace cleaner {

struct KeepList {
  // Device and inode of every entry that could be opened, sorted.
  std::vector<FileIdentity> kept;
  // The entries that could not be opened (missing, reached through a symbolic link, not an
  // absolute path), in list order, as given.
  std::vector<std::string> missing;

  bool empty() const { return kept.empty(); }
  // Whether `identity` is an entry of the list.
  bool holds(const FileIdentity& identity) const;
  // Whether the folder open as `dirFd`, or a folder above it (up to "/", by ".."), is an
  // entry: a walk that starts there lies inside a kept folder.
  bool holdsFolderOrAbove(int dirFd) const;
  // Whether some entry has inode `inode` (on any device): a cheap first test on a directory
  // entry's inode number before its device is read.
  bool mayHoldInode(std::uint64_t inode) const;
};

// The entries of a "Keep List" text, in order; empty entries are dropped.
std::vector<std::string> SplitKeepListText(const std::string& text);
// The "Keep List" text of `paths` (the inverse of SplitKeepListText).
std::string KeepListText(const std::vector<std::string>& paths);

// Whether the inode numbers a listing of the directory open as `dirFd` gives are those its
// entries have (ext2/3/4, XFS, Btrfs, tmpfs; mount points aside). Elsewhere (an overlay, for
// one) a search asks every entry for its identity before it trusts a listing's number.
bool ListedInodesAreReal(int dirFd);

// Opens every entry of `nativePaths` (absolute native paths) name by name, never following a
// symbolic link (a kept link keeps the link itself), and reads its identity.
KeepList OpenKeepList(const std::vector<std::string>& nativePaths);

// How a search opens the entries: each on a thread of its own, which must end within
// `deadline` while the caller's thread calls `whileWaiting` (a window's message pump). An
// entry that misses it counts as missing and marks its path in `hung`; an entry at or below
// a path marked there counts as missing without a call.
struct KeepReading {
  std::chrono::milliseconds deadline{10000};
  std::function<void()> whileWaiting;
  HungMounts* hung = nullptr;
};
KeepList OpenKeepList(const std::vector<std::string>& nativePaths, const KeepReading& reading);

// "Nenalezené chráněné položky: N", as the result window's status line says it (the paths
// in its tip); empty when nothing is missing.
std::string KeepMissingCountText(std::size_t missing);
// The same with the first missing path: "Nenalezené chráněné položky: 2 (/a/b, ...)", as
// the command-line tool says it; empty when nothing is missing.
std::string KeepMissingText(const std::vector<std::string>& missing);

}  // namespace cleaner
