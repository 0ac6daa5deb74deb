#include "cleaner/HugeFileOrder.h"

#include <algorithm>

namespace cleaner {

std::size_t LargestFiles::offer(std::int64_t size) {
  if (kept_ < count_) {
    smallest_.push({size, kept_});
    return kept_++;
  }
  if (count_ == 0 || size <= smallest_.top().first) return kNotKept;
  const std::size_t slot = smallest_.top().second;
  smallest_.pop();
  smallest_.push({size, slot});
  return slot;
}

namespace {

// A tournament over the positions of the table: each inner node holds the winner of its two
// halves, the position with the larger size, the lower position on equal sizes. Positions
// already placed at the end take part no more. `sizes[e]` is the size of entry e.
template <typename Sizes>
class Tournament {
 public:
  static constexpr std::uint32_t kNone = 0xffffffffu;

  Tournament(const Sizes& sizes, const std::vector<std::uint32_t>& at) : sizes_(sizes), at_(at) {
    while (leaves_ < at.size()) leaves_ *= 2;
    node_.assign(2 * leaves_, kNone);
    for (std::size_t p = 0; p < at.size(); ++p) node_[leaves_ + p] = static_cast<std::uint32_t>(p);
    for (std::size_t i = leaves_ - 1; i >= 1; --i)
      node_[i] = winner(node_[2 * i], node_[2 * i + 1]);
  }

  std::uint32_t best() const { return node_[1]; }

  // Position p changed its entry (or, with `retire`, is out of the contest).
  void update(std::size_t p, bool retire) {
    std::size_t i = leaves_ + p;
    node_[i] = retire ? kNone : static_cast<std::uint32_t>(p);
    for (i /= 2; i >= 1; i /= 2) node_[i] = winner(node_[2 * i], node_[2 * i + 1]);
  }

 private:
  std::uint32_t winner(std::uint32_t a, std::uint32_t b) const {
    if (a == kNone) return b;
    if (b == kNone) return a;
    const std::int64_t sa = sizes_[at_[a]], sb = sizes_[at_[b]];
    if (sa != sb) return sa > sb ? a : b;
    return std::min(a, b);
  }

  const Sizes& sizes_;
  const std::vector<std::uint32_t>& at_;  // the entry now at each position
  std::size_t leaves_ = 1;
  std::vector<std::uint32_t> node_;
};

// The sizes of found rows, as a table of sizes.
struct RowSizes {
  const std::vector<FoundFile>& rows;
  std::int64_t operator[](std::size_t i) const { return rows[i].size; }
};

template <typename Sizes>
std::vector<std::uint32_t> listingOrder(const Sizes& sizes, std::size_t count) {
  std::vector<std::uint32_t> at(count);
  for (std::size_t p = 0; p < count; ++p) at[p] = static_cast<std::uint32_t>(p);
  if (count > 1) {
    Tournament<Sizes> tournament(sizes, at);
    for (std::size_t n = count - 1; n >= 1; --n) {
      const std::uint32_t j = tournament.best();  // lowest position of the largest in 0..n
      std::swap(at[j], at[n]);
      tournament.update(n, true);
      if (j != n) tournament.update(j, false);
    }
  }
  // The sort leaves the table ascending; the rows read it from the end.
  std::reverse(at.begin(), at.end());
  return at;
}

}  // namespace

std::vector<std::uint32_t> ListingOrder(const std::vector<std::int64_t>& sizes) {
  return listingOrder(sizes, sizes.size());
}

std::vector<std::uint32_t> ListingOrder(const std::vector<FoundFile>& rows) {
  return listingOrder(RowSizes{rows}, rows.size());
}

}  // namespace cleaner
