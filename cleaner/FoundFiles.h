#pragma once
// The found-file table: what a ZodeRarodev search hands to the result list, the command
// line's writers and the delete and move workers.
//
// Compact rows. A search may find millions of files, so a row keeps only fixed-size facts
// (56 bytes, no heap block of its own): size, date, identity, twin group, the index of its
// folder in the search's directory tree and its file name as a place in one name buffer.
// The trees and the name buffer are kept once per table (FoundTexts), shared by the tables
// taken from it. The texts a row shows — the lower-cased name ("Soubor") and drive-letter
// folder ("Umístění"), and the native path that opening a file uses, because on Linux a
// name's case matters — are made when something needs them, by the functions below; the
// twin search's table keeps names and folders in their case (twins differ in it).
//
// Row identity. Between the search and a delete or move, anyone who may write to a folder
// can rename or replace what the search saw. So every row also remembers which file it
// found and where:
//  - its tree (TreeOf) is the search's directory tree (DirList); it keeps, once per folder,
//    the folder's name, its parent and its identity (device, inode);
//  - `dir` is the index of the row's folder in that tree;
//  - `identity` and `type` are the file's own device, inode and kind as the search read them
//    with fstatat(AT_SYMLINK_NOFOLLOW) relative to that folder.
// The delete and move workers reach the row's folder again from the tree's root one folder
// at a time without following links, checking every folder's identity on the way, and act
// relative to that folder only when the file still has its identity. A row without identity
// (type 0: its metadata could not be read) is shown but never deleted or moved.
//
// A search adds its trees with FoundFileTable::addTree and makes its rows with
// FoundFileTable::makeRow, from the entry it read in one of its tree's folders.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/EntryFacts.h"

namespace cleaner {

// One row. Its texts are those of its table (see the functions below).
struct FoundFile {
  std::int64_t size = 0;  // FileSizes: bytes
  double date = 0;        // FileDates: days since 1899-12-30, the fraction the time of day
  FileIdentity identity;
  std::uint64_t nameRef = 0;  // the name in the table's name buffer: offset << 16 | length
  std::uint32_t dir = 0;      // the folder's index in the row's tree
  int group = 0;              // twin search: the row's group, numbered from 1; 0 elsewhere
  std::uint32_t type = 0;     // S_IFREG or S_IFLNK; 0: no identity
  std::uint8_t tree = 0;      // the tree's index in the table's texts
  bool hasDate = false;       // false for the big-file search
};
static_assert(sizeof(FoundFile) <= 64, "a found row stays compact");

// What the rows of a table share: the searches' directory trees and every file name, one
// after another, as on disk.
struct FoundTexts {
  std::vector<std::shared_ptr<const DirList>> trees;
  std::string names;
  bool keepCase = false;  // names and folders are shown as on disk, not lower-cased
};

struct FoundFileTable {
  std::vector<FoundFile> rows;
  long double TotalSize = 0;
  std::shared_ptr<FoundTexts> texts = std::make_shared<FoundTexts>();

  // Adds a search's tree; returns its index for makeRow. At most 256 trees.
  std::uint8_t addTree(std::shared_ptr<const DirList> tree);
  // The row for the entry `name` (as on disk, one component) of folder `dir` of tree `tree`;
  // its name is appended to the name buffer, the row itself is the caller's to place. Sets
  // the date (hasDate true; a search that shows no date clears it) and the identity. An
  // entry that is neither a regular file nor a symbolic link (facts.type), gets no identity
  // and size and date 0.
  FoundFile makeRow(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                    const EntryFacts& facts);
  // Appends the row of entry `name` of folder `dir` of `tree` (added to the table's trees
  // unless it is one of them already) from the entry's fstatat(AT_SYMLINK_NOFOLLOW) result;
  // with `st` null (its metadata could not be read) the row gets no identity. Returns it.
  FoundFile& addRow(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                    std::string_view name, const struct stat* st);
  // An empty table with this table's texts (for rows taken out of this one).
  FoundFileTable sharingTexts() const;
};

// A row's fixed facts for an entry of folder `dir` of tree `tree`, as makeRow sets them, with
// `date` the table's date-time of facts.modified (DateTimeOf); its name is the caller's to
// place.
FoundFile FoundRowFacts(std::uint8_t tree, std::uint32_t dir, const EntryFacts& facts, double date);

// Puts `rows` in the order `order` gives (order[k]: the row that goes to place k; a
// permutation of all rows), in place, one cycle after the other; `order` is used up.
void ReorderRows(std::vector<FoundFile>& rows, std::vector<std::uint32_t>& order);

// The facts of an fstatat(..., AT_SYMLINK_NOFOLLOW) result.
EntryFacts FactsOf(const struct stat& st);

// The texts of a row of `table`. NameOf is the column "Soubor", DirectoryOf the column
// "Umístění" ("c:\dir\", ending in "\"), both lower-cased (A to Z only) unless the table
// keeps case; DisplayPath is the two together, as the workers' boxes show it. LeafOf is the
// file's name as on disk in its folder, NativePath the native path of the file itself (a
// symbolic link stays a link).
std::string_view LeafOf(const FoundFileTable& table, const FoundFile& row);
std::string NameOf(const FoundFileTable& table, const FoundFile& row);
std::string DirectoryOf(const FoundFileTable& table, const FoundFile& row);
std::string DisplayPath(const FoundFileTable& table, const FoundFile& row);
std::string NativePath(const FoundFileTable& table, const FoundFile& row);
// The same texts appended to `out`, for writers that reuse one buffer. AppendFolderText
// appends the folder text of folder `dir` of tree `tree` as DirectoryOf gives it.
void AppendName(const FoundFileTable& table, const FoundFile& row, std::string& out);
void AppendFolderText(const FoundFileTable& table, std::uint8_t tree, std::uint32_t dir,
                      std::string& out);
void AppendNativePath(const FoundFileTable& table, const FoundFile& row, std::string& out);

// The row's tree; null for a row of no tree.
const std::shared_ptr<const DirList>& TreeOf(const FoundFileTable& table, const FoundFile& row);
// Whether the row may be acted on: it has a tree that holds its folder, and an identity.
bool HasIdentity(const FoundFileTable& table, const FoundFile& row);

// Rows that no search found (the result window's tests and benchmarks): each is given by
// its folder's drive-letter text and native path and its name, shown exactly as given (the
// table keeps case). Such rows have no identity until a caller sets one.
class FoundRowMaker {
 public:
  explicit FoundRowMaker(FoundFileTable& table);
  // Appends the row and returns it.
  FoundFile& add(const std::string& drivePath, const std::string& nativeFolder,
                 std::string_view name);

 private:
  FoundFileTable& table_;
  std::shared_ptr<DirList> tree_;
  std::uint8_t treeIndex_ = 0;
  std::map<std::pair<std::string, std::string>, std::uint32_t> folders_;
};

}  // namespace cleaner
