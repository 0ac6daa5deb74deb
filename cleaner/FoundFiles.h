#pragma once
// The found-file table: what a ZodeRarodev search hands to the result list. Every row keeps
// the lower-cased drive-letter texts the list shows and the real native path that opening a
// file uses, because on Linux a name's case matters.
//
// Row identity. Between the search and a delete or move, anyone who may write to a folder
// can rename or replace what the search saw. So every row also remembers which file it
// found and where:
//  - `tree` is the search's directory tree (DirList), shared by all rows of the search; it
//    keeps, once per folder, the folder's name, its parent and its identity (device, inode);
//  - `dir` is the index of the row's folder in that tree;
//  - `identity` and `type` are the file's own device, inode and kind as the search read them
//    with fstatat(AT_SYMLINK_NOFOLLOW) relative to that folder.
// The delete and move workers reach the row's folder again from the tree's root one folder
// at a time without following links, checking every folder's identity on the way, and act
// relative to that folder only when the file still has its identity. A row without identity
// (no tree, or type 0: its metadata could not be read) is shown but never deleted or moved.
//
// A search builds its rows with MakeFoundFile, from the entry it read in one of its tree's
// folders.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/EntryFacts.h"

namespace cleaner {

struct FoundFile {
  std::string name;       // column "Soubor": file name, lower-cased
  std::string directory;  // column "Umístění": "c:\dir\", lower-cased, ending in "\"
  std::int64_t size = 0;  // FileSizes: bytes
  bool hasDate = false;   // false for the big-file search
  double date = 0;        // FileDates: days since 1899-12-30, the fraction the time of day
  std::string realPath;   // native path of the file itself (a symbolic link stays a link)
  int group = 0;          // twin search: the row's group, numbered from 1; 0 elsewhere

  // Where and what the search found (see the top of this file).
  std::shared_ptr<const DirList> tree;
  std::uint32_t dir = 0;
  FileIdentity identity;
  std::uint32_t type = 0;  // S_IFREG or S_IFLNK; 0: no identity

  bool hasIdentity() const { return tree && type != 0 && dir < tree->size(); }
};

struct FoundFileTable {
  std::vector<FoundFile> rows;
  long double TotalSize = 0;
};

// The facts of an fstatat(..., AT_SYMLINK_NOFOLLOW) result.
EntryFacts FactsOf(const struct stat& st);

// The row for the entry `name` (as on disk, one component) of folder `dir` of `tree`.
// Fills the lower-cased name and directory columns, the real path, the size, the date
// (hasDate true; a search that shows no date clears it) and the identity. With `st` null
// (the entry's metadata could not be read), or an entry that is neither a regular file nor
// a symbolic link, the row gets no identity and size and date 0. `tree` must hold `dir`.
FoundFile MakeFoundFile(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                        const std::string& name, const struct stat* st);
FoundFile MakeFoundFile(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                        const std::string& name, const EntryFacts& facts);

}  // namespace cleaner
