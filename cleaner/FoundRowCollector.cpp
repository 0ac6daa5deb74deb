#include "cleaner/FoundRowCollector.h"

#include <algorithm>
#include <stdexcept>

namespace cleaner {

std::uint8_t FoundRowCollector::addTree(std::shared_ptr<const DirList> tree) {
  if (trees_.size() > 0xff) throw std::length_error("too many trees in one found table");
  trees_.push_back(std::move(tree));
  return static_cast<std::uint8_t>(trees_.size() - 1);
}

FoundFile FoundRowCollector::makeRow(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                                     const EntryFacts& facts) {
  FoundFile row = FoundRowFacts(tree, dir, facts);
  const std::size_t length = std::min<std::size_t>(name.size(), 0xffff);
  if (names_.empty() || names_.back().size() + length > names_.back().capacity()) {
    if (!names_.empty()) nameBytes_ += names_.back().size();
    names_.emplace_back();
    names_.back().reserve(std::max(kNameBytes, length));
  }
  row.nameRef = (static_cast<std::uint64_t>(nameBytes_ + names_.back().size()) << 16) | length;
  names_.back().append(name.data(), length);
  return row;
}

void FoundRowCollector::add(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                            const EntryFacts& facts) {
  if (count_ % kRows == 0) blocks_.push_back(std::make_unique<FoundFile[]>(kRows));
  (*this)[count_] = makeRow(tree, dir, name, facts);
  ++count_;
}

void FoundRowCollector::replace(std::size_t index, std::uint8_t tree, std::uint32_t dir,
                                std::string_view name, const EntryFacts& facts) {
  (*this)[index] = makeRow(tree, dir, name, facts);
  replaced_ = true;
}

void FoundRowCollector::finish(FoundFileTable& table) {
  table.rows.clear();
  table.rows.shrink_to_fit();
  table.rows.reserve(count_);
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const std::size_t n = std::min(kRows, count_ - b * kRows);
    table.rows.insert(table.rows.end(), blocks_[b].get(), blocks_[b].get() + n);
    blocks_[b].reset();
  }
  blocks_.clear();
  count_ = 0;

  auto texts = std::make_shared<FoundTexts>();
  texts->trees = std::move(trees_);
  std::size_t total = nameBytes_ + (names_.empty() ? 0 : names_.back().size());
  if (replaced_) {
    // Only the names rows still use, in row order.
    total = 0;
    for (const FoundFile& row : table.rows) total += row.nameRef & 0xffff;
  }
  texts->names.reserve(total);
  if (replaced_) {
    std::string all;
    for (std::string& block : names_) all += block, std::string().swap(block);
    for (FoundFile& row : table.rows) {
      const std::size_t length = row.nameRef & 0xffff;
      const std::size_t offset = row.nameRef >> 16;
      row.nameRef = (static_cast<std::uint64_t>(texts->names.size()) << 16) | length;
      texts->names.append(all, offset, length);
    }
  } else {
    for (std::string& block : names_) texts->names += block, std::string().swap(block);
  }
  names_.clear();
  nameBytes_ = 0;
  replaced_ = false;
  table.texts = std::move(texts);
}

}  // namespace cleaner
