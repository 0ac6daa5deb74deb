#pragma once
// FoundRowCollector: gathers the rows of a search that cannot know beforehand how many it
// will find (the big-file search keeps them as the walk meets them). Rows and names go into
// blocks mapped on their own, so a growing table never copies what it holds already, and
// finish() hands over a table whose row vector and name buffer are exactly as large as their
// contents while it gives each block's memory back to the system as soon as it is copied:
// the table never needs the room of two copies at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "cleaner/FoundFiles.h"

namespace cleaner {

class FoundRowCollector {
 public:
  FoundRowCollector() = default;
  FoundRowCollector(const FoundRowCollector&) = delete;
  FoundRowCollector& operator=(const FoundRowCollector&) = delete;

  // The trees the rows may refer to, as FoundFileTable::addTree.
  std::uint8_t addTree(std::shared_ptr<const DirList> tree);

  // Appends the row of entry `name` of folder `dir` of tree `tree` (FoundFileTable::makeRow).
  void add(std::uint8_t tree, std::uint32_t dir, std::string_view name, const EntryFacts& facts);
  // Makes row `index` that of another entry (the name it had stays unused in the buffer
  // until finish()).
  void replace(std::size_t index, std::uint8_t tree, std::uint32_t dir, std::string_view name,
               const EntryFacts& facts);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Moves every row, in the order added, and every name into `table`, whose rows and texts
  // are replaced (its trees are those added here). The collector is empty afterwards.
  void finish(FoundFileTable& table);

 private:
  // Memory mapped on its own: freeing it gives its pages back at once.
  struct Mapped {
    void* at = nullptr;
    std::size_t bytes = 0;
    explicit Mapped(std::size_t size);
    ~Mapped();
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
  };
  struct NameBlock {
    std::unique_ptr<Mapped> memory;
    std::size_t used = 0;
    char* data() const { return static_cast<char*>(memory->at); }
  };

  static constexpr std::size_t kRows = 8192;          // rows per block
  static constexpr std::size_t kNameBytes = 1 << 20;  // bytes per block of names

  FoundFile& at(std::size_t index) {
    return static_cast<FoundFile*>(blocks_[index / kRows]->at)[index % kRows];
  }
  FoundFile makeRow(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                    const EntryFacts& facts);

  std::vector<std::shared_ptr<const DirList>> trees_;
  std::vector<std::unique_ptr<Mapped>> blocks_;
  std::size_t count_ = 0;
  std::vector<NameBlock> names_;  // a name never spans two blocks
  std::size_t nameBytes_ = 0;     // bytes before the last block
  bool replaced_ = false;
};

}  // namespace cleaner
