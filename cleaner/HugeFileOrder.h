#pragma once
// The two orders of the big-file search, kept exactly as its table and selection sort give
// them, without their quadratic loops.
//
// LargestFiles keeps the N largest files in table slots: the first N files fill slots 0..N-1;
// after that a file larger than the smallest kept one takes that one's slot, and among equal
// smallest sizes the one in the lowest slot goes first. A min-heap keyed by (size, slot)
// finds that slot in O(log N), and the replacement reuses it, so the slots hold exactly what
// the table would hold.
//
// ListingOrder gives the order of the rows: the table sorted by a selection sort that swaps
// the largest entry of 0..n (the lowest index among equal sizes) with entry n, for n from the
// end down to 1, and read from the end. That sort is not stable - three equal sizes a, b, c
// are listed a, c, b - so a plain stable sort would list other files first. A tournament
// tree over the positions answers "lowest position holding the largest size" in O(log n) per
// swap.

#include <cstddef>
#include <cstdint>
#include <queue>
#include <utility>
#include <vector>

#include "cleaner/FoundFiles.h"

namespace cleaner {

class LargestFiles {
 public:
  static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);

  // Keeps at most `count` files; 0 keeps none.
  explicit LargestFiles(std::size_t count) : count_(count) {}

  // Offers the next file found. Returns the slot it now holds (a slot below kept() that held
  // another file is taken over: that file is dropped), or kNotKept.
  std::size_t offer(std::int64_t size);

  // Slots in use: 0 .. kept()-1.
  std::size_t kept() const { return kept_; }

 private:
  using Entry = std::pair<std::int64_t, std::size_t>;  // (size, slot)
  std::size_t count_;
  std::size_t kept_ = 0;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> smallest_;
};

// The positions of `sizes` (a table in slot or found order) in the order the rows are listed:
// the largest first, equal sizes as the selection sort leaves them. O(n log n).
std::vector<std::uint32_t> ListingOrder(const std::vector<std::int64_t>& sizes);
// The same for the sizes of found rows, read where they are.
std::vector<std::uint32_t> ListingOrder(const std::vector<FoundFile>& rows);

}  // namespace cleaner
