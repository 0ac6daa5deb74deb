#include "cleaner/TwinGroups.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace cleaner {
namespace {

inline unsigned char fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Folded comparison of two names, each followed by an end mark that sorts just before "*":
// below every byte from "*" up, above every byte below it. So "a" sorts where "a*..." would
// for the bytes a real name holds, and all files of one name stay together.
int compareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // One name ended; the other goes on with `next`.
  const unsigned char next =
      a.size() < b.size() ? static_cast<unsigned char>(b[n]) : static_cast<unsigned char>(a[n]);
  const bool endFirst = fold(next) >= '*';
  return (a.size() < b.size()) == endFirst ? -1 : 1;
}

int compareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::uint64_t prefixOf(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i)
    key = (key << 8) | (i < name.size() ? fold(static_cast<unsigned char>(name[i])) : 0);
  return key;
}

constexpr std::size_t kManyForTwoThreads = 1 << 15;

// FNV-1a over the folded name, its two halves mixed into 32 bits.
std::uint32_t foldedHash(std::string_view name) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : name) h = (h ^ fold(static_cast<unsigned char>(c))) * 0x100000001b3ull;
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

// Sorts `keys` by their high 32 bits: two passes of 16 bits each, through `spare`.
void radixSortHigh(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare) {
  spare.resize(keys.size());
  std::vector<std::size_t> count(std::size_t{1} << 16);
  for (const unsigned shift : {32u, 48u}) {
    std::fill(count.begin(), count.end(), 0);
    for (const std::uint64_t k : keys) ++count[(k >> shift) & 0xffff];
    std::size_t at = 0;
    for (std::size_t& c : count) at += std::exchange(c, at);
    for (const std::uint64_t k : keys) spare[count[(k >> shift) & 0xffff]++] = k;
    keys.swap(spare);
  }
}

// Calls work(begin, end) over [0, n): for many items in two halves, the second on a thread
// of its own, both done when it returns.
template <class Work>
void inHalves(std::size_t n, Work&& work) {
  if (n < kManyForTwoThreads || std::thread::hardware_concurrency() < 2) {
    work(std::size_t{0}, n);
    return;
  }
  std::thread second;
  try {
    second = std::thread([&] { work(n / 2, n); });
  } catch (const std::system_error&) {
    // No thread to be had (a limit of processes): both halves are done here.
  }
  work(std::size_t{0}, n / 2);
  if (second.joinable())
    second.join();
  else
    work(n / 2, n);
}

}  // namespace

void KeepSharedNames(TwinFiles& files) {
  const std::size_t n = files.size();
  // The hash above, the record's index below.
  std::vector<std::uint64_t> keys(n), spare;
  inHalves(n, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i)
      keys[i] = static_cast<std::uint64_t>(foldedHash(files.name(files.records[i]))) << 32 | i;
  });
  radixSortHigh(keys, spare);
  std::vector<bool> shared(n, false);
  for (std::size_t b = 0; b < n;) {
    std::size_t e = b + 1;
    while (e < n && (keys[e] >> 32) == (keys[b] >> 32)) ++e;
    if (e - b >= 2) {
      for (std::size_t k = b; k < e; ++k) shared[keys[k] & 0xffffffffu] = true;
    }
    b = e;
  }
  std::vector<std::uint64_t>().swap(keys);
  std::vector<std::uint64_t>().swap(spare);
  files.keepWhere([&](std::size_t i) { return shared[i]; });
}

void TwinFiles::add(std::uint32_t dir, char drive, std::string_view name) {
  TwinRecord r;
  r.prefix = prefixOf(name);
  // Names are at most 255 bytes on every Linux file system; the length field holds 65535.
  const std::size_t length = std::min<std::size_t>(name.size(), 0xffff);
  r.nameRef = (static_cast<std::uint64_t>(names_.size()) << 16) | length;
  r.dir = dir;
  r.drive = static_cast<unsigned char>(drive);
  names_.append(name.data(), length);
  records.push_back(r);
}

bool SameTwinName(std::string_view a, std::string_view b, bool caseSensitive) {
  if (a.size() != b.size()) return false;
  if (caseSensitive) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void SortTwins(TwinFiles& files, bool caseSensitive) {
  auto less = [&](const TwinRecord& a, const TwinRecord& b) {
    // Most names differ in their first bytes: settle those without reading the name store.
    // The prefixes decide only where both names still have bytes.
    if (a.prefix != b.prefix) {
      const unsigned at = static_cast<unsigned>(std::countl_zero(a.prefix ^ b.prefix)) / 8;
      if (at < (a.nameRef & 0xffff) && at < (b.nameRef & 0xffff)) return a.prefix < b.prefix;
    }
    const std::string_view na = files.name(a), nb = files.name(b);
    if (const int c = compareFolded(na, nb); c != 0) return c < 0;
    if (caseSensitive)
      if (const int c = compareBytes(na, nb); c != 0) return c < 0;
    if (a.dir != b.dir) return a.dir < b.dir;
    return compareBytes(na, nb) < 0;
  };
  // Many records: each half sorted on a thread of its own, then the halves merged.
  const std::size_t n = files.records.size();
  TwinRecord* const all = files.records.data();
  inHalves(n, [&](std::size_t begin, std::size_t end) { std::sort(all + begin, all + end, less); });
  if (n >= kManyForTwoThreads && std::thread::hardware_concurrency() >= 2)
    std::inplace_merge(all, all + n / 2, all + n, less);
}

void OrderRunByDirectory(TwinFiles& files, const TwinRun& run,
                         const std::vector<std::uint32_t>& dirRank) {
  const auto first = files.records.begin() + static_cast<std::ptrdiff_t>(run.begin);
  const auto last = files.records.begin() + static_cast<std::ptrdiff_t>(run.end);
  std::sort(first, last, [&](const TwinRecord& a, const TwinRecord& b) {
    if (a.dir != b.dir) return dirRank[a.dir] < dirRank[b.dir];
    return compareBytes(files.name(a), files.name(b)) < 0;
  });
}

std::vector<TwinRun> SplitByDrive(const TwinFiles& files, const std::vector<TwinRun>& runs) {
  std::vector<TwinRun> parts;
  const auto& r = files.records;
  for (const TwinRun& run : runs) {
    std::size_t begin = run.begin;
    for (std::size_t i = run.begin + 1; i <= run.end; ++i) {
      if (i < run.end && r[i].drive == r[begin].drive) continue;
      if (i - begin >= 2) parts.push_back({begin, i});
      begin = i;
    }
  }
  return parts;
}

void KeepRuns(TwinFiles& files, std::vector<TwinRun>& runs) {
  // The runs lie in order, apart: each moves only towards the front.
  std::size_t out = 0;
  for (TwinRun& run : runs) {
    const std::size_t begin = out;
    for (std::size_t i = run.begin; i < run.end; ++i) files.records[out++] = files.records[i];
    run = {begin, out};
  }
  files.records.truncate(out);
}

TwinGroupList GroupRuns(const std::vector<TwinRun>& runs, const TwinFacts& facts,
                        const TwinRules& rules) {
  TwinGroupList groups;
  std::vector<std::uint32_t> members;
  struct Part {
    std::size_t begin, end;  // in `members`
  };
  std::vector<Part> parts;
  for (const TwinRun& run : runs) {
    members.clear();
    for (std::size_t i = run.begin; i < run.end; ++i)
      if (facts.present(i)) members.push_back(static_cast<std::uint32_t>(i));
    if (members.size() < 2) continue;
    if (!rules.checkLength && !rules.checkDate) {
      groups.members.insert(groups.members.end(), members.begin(), members.end());
      groups.ends.push_back(static_cast<std::uint32_t>(groups.members.size()));
      continue;
    }
    // Files of equal value side by side, list order kept among equals; then each set of two
    // or more is a group, the sets in the order of their first files.
    auto key = [&](std::size_t i) {
      return std::tuple(rules.checkLength ? facts.rows[i].size : 0,
                        rules.checkDate ? facts.rows[i].date : 0.0,
                        rules.checkDate && !facts.changed.empty() ? facts.changed[i] : 0);
    };
    std::stable_sort(members.begin(), members.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return key(x) < key(y); });
    parts.clear();
    for (std::size_t s = 0; s < members.size();) {
      std::size_t e = s + 1;
      while (e < members.size() && key(members[e]) == key(members[s])) ++e;
      if (e - s >= 2) parts.push_back({s, e});
      s = e;
    }
    std::sort(parts.begin(), parts.end(),
              [&](const Part& x, const Part& y) { return members[x.begin] < members[y.begin]; });
    for (const Part& part : parts) {
      groups.members.insert(groups.members.end(), members.begin() + part.begin,
                            members.begin() + part.end);
      groups.ends.push_back(static_cast<std::uint32_t>(groups.members.size()));
    }
  }
  return groups;
}

}  // namespace cleaner
