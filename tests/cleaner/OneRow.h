#pragma once
// Tests that act on one found row hold it as a table of that one row (the row's texts live in
// its table). These forms act on the table's only row.

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>

#include "cleaner/FileActions.h"
#include "cleaner/FoundFiles.h"

namespace onerow {

using cleaner::FoundFileTable;

// An O_PATH handle of a folder (a move's target), closed at the end.
class Folder {
 public:
  explicit Folder(const std::string& path) : fd_(::open(path.c_str(), O_PATH | O_DIRECTORY)) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The table's row; for an empty table (nothing found), a row without identity.
inline const cleaner::FoundFile& RowOf(const FoundFileTable& one) {
  static const cleaner::FoundFile none;
  return one.rows.empty() ? none : one.rows[0];
}

// The table of the one row for entry `name` of folder `dir` of `tree`, from the entry's
// fstatat result (null: unreadable, no identity).
inline FoundFileTable MakeFoundFile(const std::shared_ptr<const cleaner::DirList>& tree,
                                    std::uint32_t dir, std::string_view name,
                                    const struct stat* st) {
  FoundFileTable one;
  one.addRow(tree, dir, name, st);
  return one;
}

// The same from what a walk read of the entry.
inline FoundFileTable MakeFoundFile(const std::shared_ptr<const cleaner::DirList>& tree,
                                    std::uint32_t dir, std::string_view name,
                                    const cleaner::EntryFacts& facts) {
  FoundFileTable one;
  one.rows.push_back(one.makeRow(one.addTree(tree), dir, name, facts));
  return one;
}

inline cleaner::FileActionResult DeleteRow(cleaner::TreeReach& reach, const FoundFileTable& one,
                                           const cleaner::RowActionOptions& options = {}) {
  return cleaner::DeleteRow(reach, one, RowOf(one), options);
}

inline cleaner::FileActionResult MoveRowInto(cleaner::TreeReach& reach, const FoundFileTable& one,
                                             int targetFd, const std::string& newName,
                                             const cleaner::RowActionOptions& options = {}) {
  return cleaner::MoveRowInto(reach, one, RowOf(one), targetFd, newName, options);
}

inline cleaner::RowPresence RowFilePresence(cleaner::TreeReach& reach, const FoundFileTable& one) {
  return cleaner::RowFilePresence(reach, one, RowOf(one));
}

inline std::optional<mode_t> ClearRowReadOnly(cleaner::TreeReach& reach,
                                              const FoundFileTable& one) {
  return cleaner::ClearRowReadOnly(reach, one, RowOf(one));
}

inline void RestoreRowMode(cleaner::TreeReach& reach, const FoundFileTable& one, mode_t mode) {
  cleaner::RestoreRowMode(reach, one, RowOf(one), mode);
}

}  // namespace onerow
