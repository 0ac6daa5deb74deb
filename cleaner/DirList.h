#pragma once
// DirList: the directories a ZodeRarodev search goes through, in the order the walk met
// them. Stored as a tree (each directory keeps only its own name and its parent's index), so
// its memory grows with the number of directories, not with the length of their paths; the
// full paths are put together when asked for.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/DirectoryChain.h"

namespace cleaner {

// One directory of a DirList, with its paths put together.
struct DirListEntry {
  std::string path;      // drive-letter path ending in "\" ("C:\dir\"), names as on disk
  std::string realPath;  // native path, no trailing '/' (except "/")
  FileIdentity identity;
};

class DirList {
 public:
  // Appends a walk's root: its drive-letter path (ending in "\") and its resolved native path.
  std::uint32_t addRoot(const std::string& drivePath, const std::string& realPath,
                        const FileIdentity& identity);
  // Appends a subdirectory `name` of entry `parent`.
  std::uint32_t addChild(std::uint32_t parent, const std::string& name,
                         const FileIdentity& identity);

  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  void clear();

  std::string path(std::size_t index) const;
  std::string realPath(std::size_t index) const;
  // The same texts appended to `out`, for writers that reuse one buffer.
  void appendPath(std::size_t index, std::string& out) const;
  void appendRealPath(std::size_t index, std::string& out) const;
  const FileIdentity& identity(std::size_t index) const { return nodes_[index].identity; }
  // The tree itself, for reaching an entry again one folder at a time: whether `index` is a
  // walk's root, its parent's index (not for a root) and its own name (for a root: its
  // native path).
  bool isRoot(std::size_t index) const { return nodes_[index].parent == kRoot; }
  std::uint32_t parent(std::size_t index) const { return nodes_[index].parent; }
  std::string_view name(std::size_t index) const;
  // Identities of every walk's root.
  std::vector<FileIdentity> rootIdentities() const;
  DirListEntry operator[](std::size_t index) const {
    return {path(index), realPath(index), identity(index)};
  }
  DirListEntry back() const { return (*this)[size() - 1]; }

  // Entries by value, in order.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = DirListEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = DirListEntry;
    Iterator(const DirList* list, std::size_t index) : list_(list), index_(index) {}
    DirListEntry operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const DirList* list_;
    std::size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  static constexpr std::uint32_t kRoot = 0xffffffffu;
  struct Node {
    std::uint32_t parent;      // kRoot for a walk's root
    std::uint32_t nameOffset;  // into names_; for a root: index into roots_
    std::uint32_t nameLength;
    FileIdentity identity;
  };
  struct Root {
    std::string drivePath;
    std::string realPath;
  };
  std::vector<Node> nodes_;
  std::vector<Root> roots_;
  std::string names_;  // every subdirectory name, one after another
};

}  // namespace cleaner
