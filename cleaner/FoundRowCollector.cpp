/*
 * Rows go into anonymous mappings of 8192 rows each, found by index, and names into mappings of at
 * least 1 MiB. Name offsets are counted across all name blocks as though they formed one buffer.
 * finish copies the row blocks out one at a time, releasing each mapping right after its copy,
 * then builds the table's name buffer. When replace has left names no row uses, that buffer is
 * compacted. After finish the collector is empty and can be filled again.
 */
#include "cleaner/FoundRowCollector.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "cleaner/FileFacts.h"

namespace cleaner {

// Rows are assigned straight into raw mapped memory and later copied out of it with insert.
static_assert(std::is_trivially_copyable_v<FoundFile>, "rows are copied as bytes");

FoundRowCollector::Mapped::Mapped(std::size_t size) : bytes(size) {
  at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mapping is reported as std::bad_alloc, as a failed allocation would be.
  if (at == MAP_FAILED) throw std::bad_alloc();
}

FoundRowCollector::Mapped::~Mapped() { ::munmap(at, bytes); }

std::uint8_t FoundRowCollector::addTree(std::shared_ptr<const DirList> tree) {
  if (trees_.size() > 0xff) throw std::length_error("too many trees in one found table");
  trees_.push_back(std::move(tree));
  return static_cast<std::uint8_t>(trees_.size() - 1);
}

FoundFile FoundRowCollector::makeRow(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                                     const EntryFacts& facts) {
  const bool dated = facts.type == S_IFREG || facts.type == S_IFLNK;
  FoundFile row = FoundRowFacts(tree, dir, facts, dated ? DateTimeOf(facts.modified) : 0);
  const std::size_t length = std::min<std::size_t>(name.size(), 0xffff);
  // A name that does not fit in the rest of the current block starts a new one, so no name spans
  // two blocks. The full block's used bytes move into nameBytes_ so offsets continue without a
  // gap: 10 bytes arriving when 1,048,570 are used get offset 1,048,570 at the start of the new
  // block.
  if (names_.empty() || names_.back().used + length > names_.back().memory->bytes) {
    if (!names_.empty()) nameBytes_ += names_.back().used;
    names_.push_back({std::make_unique<Mapped>(std::max(kNameBytes, length)), 0});
  }
  NameBlock& block = names_.back();
  row.nameRef = (static_cast<std::uint64_t>(nameBytes_ + block.used) << 16) | length;
  std::memcpy(block.data() + block.used, name.data(), length);
  block.used += length;
  return row;
}

void FoundRowCollector::add(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                            const EntryFacts& facts) {
  // A new row block is mapped whenever the count reaches a multiple of 8192, at rows 0, 8192 and
  // so on.
  if (count_ % kRows == 0) blocks_.push_back(std::make_unique<Mapped>(kRows * sizeof(FoundFile)));
  at(count_) = makeRow(tree, dir, name, facts);
  ++count_;
}

void FoundRowCollector::replace(std::size_t index, std::uint8_t tree, std::uint32_t dir,
                                std::string_view name, const EntryFacts& facts) {
  at(index) = makeRow(tree, dir, name, facts);
  // The overwritten row's name stays in its block; the flag makes finish copy only the names still
  // in use.
  replaced_ = true;
}

void FoundRowCollector::finish(FoundFileTable& table) {
  // Swapping with an empty vector frees the table's old capacity before the new reservation.
  std::vector<FoundFile>().swap(table.rows);
  table.rows.reserve(count_);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const FoundFile* rows = static_cast<const FoundFile*>(blocks_[b]->at);
    // Only the last block can be partial: with 10,000 rows, block 0 gives 8192 and block 1 gives
    // 1808.
    table.rows.insert(table.rows.end(), rows, rows + std::min(kRows, count_ - b * kRows));
    blocks_[b].reset();
  }
  blocks_.clear();
  count_ = 0;

  auto texts = std::make_shared<FoundTexts>();
  texts->trees = std::move(trees_);
  if (replaced_) {
    // Only the names rows still use, in row order. Style 1 keeps few rows: the blocks stay
    // until every name is copied.
    std::vector<std::size_t> starts;  // each block's first offset
    std::size_t total = 0;
    for (const NameBlock& block : names_) starts.push_back(total), total += block.used;
    total = 0;
    for (const FoundFile& row : table.rows) total += row.nameRef & 0xffff;
    texts->names.reserve(total);
    for (FoundFile& row : table.rows) {
      const std::size_t length = row.nameRef & 0xffff;
      const std::size_t offset = row.nameRef >> 16;
      // upper_bound minus one picks the last block starting at or before the offset. With starts
      // {0, 1048570}, offset 1048575 lies in block 1 at local position 5.
      const std::size_t b =
          static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                   starts.begin()) -
          1;
      row.nameRef = (static_cast<std::uint64_t>(texts->names.size()) << 16) | length;
      texts->names.append(names_[b].data() + (offset - starts[b]), length);
    }
  } else {
    // Concatenating the blocks in order reproduces the offsets exactly, because those offsets
    // counted only used bytes.
    texts->names.reserve(nameBytes_ + (names_.empty() ? 0 : names_.back().used));
    for (NameBlock& block : names_) {
      texts->names.append(block.data(), block.used);
      block.memory.reset();
    }
  }
  names_.clear();
  nameBytes_ = 0;
  replaced_ = false;
  table.texts = std::move(texts);
}

}  // namespace cleaner
