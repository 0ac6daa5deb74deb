#include "cleaner/DirectoryMask.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cleaner/NameFolding.h"

namespace cleaner {
namespace {

// Wildcard tokens live above the last Unicode code point, so no name character equals one.
constexpr char32_t kStar = 0x110000;      // any run
constexpr char32_t kQuestion = 0x110001;  // one character; nothing at "." or the end
constexpr char32_t kDosStar = 0x110002;   // any run not holding the name's last "."
constexpr char32_t kDosDot = 0x110003;    // a "." or the end of the name

bool isWildcard(char32_t t) { return t >= kStar; }

bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

std::size_t lastDotOf(const std::u32string& name) {
  std::size_t pos = name.rfind(U'.');
  return pos;
}

}  // namespace

DirectoryMask::DirectoryMask(const std::string& mask) {
  if (mask.empty() || mask.find_first_of("\\/") != std::string::npos) return;
  std::u32string raw;
  FoldName(mask, raw);

  if (raw == U"*.*" || raw == U"*.*.") {
    tokens_ = std::u32string(1, kStar);
  } else {
    // Trailing blanks and dots are dropped; a mask that ended in "." keeps its meaning
    // through the star before it, which then must leave no "." in the name ("*.", "*..",
    // "* ." find names without an extension, "*. " finds every name).
    const bool endedInDot = raw.back() == U'.';
    while (!raw.empty() && (raw.back() == U' ' || raw.back() == U'.')) raw.pop_back();
    const bool starBeforeTrailingDot = endedInDot && !raw.empty() && raw.back() == U'*';
    for (std::size_t i = 0; i < raw.size(); ++i) {
      char32_t c = raw[i];
      char32_t next = i + 1 < raw.size() ? raw[i + 1] : 0;
      if (c == U'?' || c == U'>') tokens_ += kQuestion;
      // Two stars before the last dot in a row match like a plain star.
      else if (c == U'<' && !tokens_.empty() && tokens_.back() == kDosStar)
        tokens_.back() = kStar;
      else if (c == U'<')
        tokens_ += kDosStar;
      else if (c == U'"')
        tokens_ += kDosDot;
      else if (c == U'.' && (next == U'?' || next == U'*'))
        tokens_ += kDosDot;
      else if (c == U'*' && (next == U'.' || (i + 1 == raw.size() && starBeforeTrailingDot)))
        tokens_ += kDosStar;
      else if (c == U'*')
        tokens_ += kStar;
      else
        tokens_ += c;
    }
  }
  if (tokens_.empty()) return;  // "." alone: no file name is empty

  if (std::all_of(tokens_.begin(), tokens_.end(), [](char32_t t) { return t == kStar; })) {
    kind_ = Kind::Everything;
  } else if (std::none_of(tokens_.begin(), tokens_.end(), isWildcard)) {
    kind_ = Kind::Literal;
    literal_ = tokens_;
    lastChar_ = literal_.back();
  } else if ((tokens_[0] == kStar || tokens_[0] == kDosStar) &&
             std::none_of(tokens_.begin() + 1, tokens_.end(), isWildcard) && tokens_.size() > 1 &&
             (tokens_[0] == kStar ||
              (tokens_[1] == U'.' && tokens_.find(U'.', 2) == std::u32string::npos))) {
    // "*abc" is a plain ending; "*.abc" (star before the last dot, one dot) is one too,
    // because the dot of the ending must then be the name's last dot.
    kind_ = Kind::Suffix;
    literal_ = tokens_.substr(1);
    lastChar_ = literal_.back();
  } else {
    kind_ = Kind::General;
    prefix_ = tokens_.substr(
        0, std::find_if(tokens_.begin(), tokens_.end(), isWildcard) - tokens_.begin());
    for (char32_t t : tokens_)
      if (!isWildcard(t) && required_.find(t) == std::u32string::npos) required_ += t;
    for (char32_t t : required_)
      if (t < 0x80 && !isAsciiLetter(t)) requiredPunctuation_ += static_cast<char>(t);
  }
}

bool DirectoryMask::matches(const std::string& name) const {
  std::u32string folded;
  FoldName(name, folded);
  return matchesFolded(folded, lastDotOf(folded));
}

bool DirectoryMask::matchesFolded(const std::u32string& name, std::size_t lastDot) const {
  switch (kind_) {
    case Kind::Nothing:
      return false;
    case Kind::Everything:
      return !name.empty();
    case Kind::Literal:
      return name == literal_;
    case Kind::Suffix:
      return name.size() >= literal_.size() &&
             name.compare(name.size() - literal_.size(), literal_.size(), literal_) == 0;
    case Kind::General:
      if (name.compare(0, prefix_.size(), prefix_) != 0) return false;
      for (char32_t c : required_)
        if (name.find(c) == std::u32string::npos) return false;
      return matchGeneral(name, lastDot);
  }
  return false;
}

// A set-of-states simulation over the tokens: O(name × mask) without backtracking, so a
// long mask full of stars costs no more than any other.
bool DirectoryMask::matchGeneral(const std::u32string& name, std::size_t lastDot) const {
  const std::size_t m = tokens_.size();
  const std::size_t n = name.size();
  // Short masks (all the usual ones) keep their states on the stack.
  constexpr std::size_t kInline = 128;
  unsigned char inlineStates[2 * kInline];
  std::vector<unsigned char> heapStates;
  unsigned char* cur = inlineStates;
  unsigned char* next = inlineStates + kInline;
  if (m + 1 > kInline) {
    heapStates.assign(2 * (m + 1), 0);
    cur = heapStates.data();
    next = heapStates.data() + m + 1;
  }
  std::fill(cur, cur + m + 1, 0);

  // Zero-width moves at name position `pos`; they only go forward, so one pass suffices.
  auto closure = [&](unsigned char* states, std::size_t pos) {
    bool atEnd = pos == n;
    bool atDot = !atEnd && name[pos] == U'.';
    for (std::size_t i = 0; i < m; ++i) {
      if (!states[i]) continue;
      char32_t t = tokens_[i];
      if (t == kStar || t == kDosStar || (t == kQuestion && (atEnd || atDot)) ||
          (t == kDosDot && atEnd))
        states[i + 1] = 1;
    }
  };

  cur[0] = 1;
  closure(cur, 0);
  for (std::size_t p = 0; p < n; ++p) {
    char32_t c = name[p];
    std::fill(next, next + m + 1, 0);
    bool any = false;
    for (std::size_t i = 0; i < m; ++i) {
      if (!cur[i]) continue;
      char32_t t = tokens_[i];
      if (t == kStar || (t == kDosStar && p != lastDot)) {
        next[i] = 1, any = true;
      } else if ((t == kQuestion && c != U'.') || (t == kDosDot && c == U'.') || t == c) {
        next[i + 1] = 1, any = true;
      }
    }
    if (!any) return false;
    std::swap(cur, next);
    closure(cur, p + 1);
  }
  return cur[m] != 0;
}

std::array<std::uint32_t, 256> AsciiNameFilter::notAsciiBytes() {
  std::array<std::uint32_t, 256> bits{};
  for (std::size_t byte = 0x80; byte < bits.size(); ++byte) bits[byte] = kNotAscii;
  return bits;
}

void AsciiNameFilter::add(const DirectoryMask& mask) {
  using Kind = DirectoryMask::Kind;
  switch (mask.kind_) {
    case Kind::Nothing:
      return;
    case Kind::Everything:
      anyName_ = true;
      return;
    case Kind::Literal:
    case Kind::Suffix:
      // Folding an ASCII name changes its letters only, and only to ASCII letters: a mask
      // ending in any other character can match no ASCII name.
      if (mask.lastChar_ < 0x80) {
        lastBytes_[mask.lastChar_] = true;
        if (mask.lastChar_ >= U'a' && mask.lastChar_ <= U'z')
          lastBytes_[mask.lastChar_ - 32] = true;
      }
      return;
    case Kind::General: {
      std::uint32_t required = 0;
      for (char c : mask.requiredPunctuation_) {
        std::uint32_t& bit = byteBits_[static_cast<unsigned char>(c)];
        if (bit == 0 && punctuationKinds_ == 31) {
          anyName_ = true;
          continue;
        }
        if (bit == 0) bit = std::uint32_t{1} << punctuationKinds_++;
        required |= bit;
      }
      requiredPunctuation_.push_back(required);
      return;
    }
  }
}

bool AsciiNameFilter::mayMatch(std::string_view name) const {
  std::uint32_t seen = 0;
  for (char c : name) seen |= byteBits_[static_cast<unsigned char>(c)];
  if (seen & kNotAscii) return true;
  if (!name.empty()) {
    if (anyName_) return true;
    if (lastBytes_[static_cast<unsigned char>(name.back())]) return true;
  }
  return std::any_of(requiredPunctuation_.begin(), requiredPunctuation_.end(),
                     [seen](std::uint32_t required) { return (required & ~seen) == 0; });
}

MaskSet::MaskSet(const std::vector<std::string>& includeMasks,
                 const std::vector<std::string>& negativeMasks) {
  for (const auto& m : includeMasks) include_.emplace_back(m);
  for (const auto& m : negativeMasks) negative_.emplace_back(m);
  for (const auto& mask : include_) filter_.add(mask);
  for (const auto& mask : negative_) filter_.add(mask);
}

MaskSet::Hits MaskSet::count(std::string_view name, std::u32string& scratch) const {
  Hits hits;
  if (!filter_.mayMatch(name)) return hits;
  FoldName(name, scratch);
  const std::size_t lastDot = lastDotOf(scratch);
  const char32_t last = scratch.empty() ? 0 : scratch.back();
  for (const auto& mask : include_)
    if (mask.mayEndWith(last) && mask.matchesFolded(scratch, lastDot)) ++hits.include;
  for (const auto& mask : negative_)
    if (mask.mayEndWith(last) && mask.matchesFolded(scratch, lastDot)) ++hits.negative;
  return hits;
}

}  // namespace cleaner
