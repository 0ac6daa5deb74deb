#pragma once
// One mask of the directory search (FindFirstFile's rules), compiled once and then tested
// against many names. The mask is rewritten before matching, ignoring case:
//   "*.*" (also "*.*.") becomes "*";
//   all trailing blanks and dots are dropped; when the mask ended in "." a "*" before them
//   becomes a star-before-last-dot, so "*.", "*..", "* ." and "read*." find only names
//   without an extension, while "*. " finds every name;
//   "?" matches one character, but nothing at a "." or at the end of the name;
//   a "." followed by "?" or "*" matches a "." or the end of the name ("aa.*" finds "aa");
//   a "*" followed by "." matches any run that stops before the name's last ".";
//   a plain "*" matches any run, dots included, also none.
// Typed "<", ">" and '"' stand for the star-before-last-dot, the "?" and the dot above;
// "<<" matches like a plain "*".
// An empty mask and a mask holding "\" or "/" find nothing. Letters compare without regard
// to case (NameFolding.h), so "čti.mě" finds "ČTI.MĚ".

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cleaner {

class DirectoryMask {
 public:
  explicit DirectoryMask(const std::string& mask);

  // Tests a name as it is on disk.
  bool matches(const std::string& name) const;

  // Tests a name already folded with FoldName; `lastDot` is the index of its last "." or
  // npos. Lets a caller fold a name once for many masks.
  bool matchesFolded(const std::u32string& name, std::size_t lastDot) const;

  bool findsNothing() const { return kind_ == Kind::Nothing; }

  // False when no name ending in `last` (folded; 0 for an empty name) can match: a mask
  // without wildcards, or a star and an ending, fixes the name's last character. A cheap
  // test before matchesFolded for the many names a set of endings rejects.
  bool mayEndWith(char32_t last) const { return lastChar_ == 0 || lastChar_ == last; }

 private:
  friend class AsciiNameFilter;

  enum class Kind { Nothing, Everything, Literal, Suffix, General };
  bool matchGeneral(const std::u32string& name, std::size_t lastDot) const;

  Kind kind_ = Kind::Nothing;
  std::u32string tokens_;   // literal code points and the wildcard tokens
  std::u32string literal_;  // Literal: the whole name; Suffix: the ending
  char32_t lastChar_ = 0;   // Literal and Suffix: the last character of literal_
  // General: the literal characters the mask starts with, and every literal character it
  // holds; a name lacking one is rejected before the state simulation.
  std::u32string prefix_;
  std::u32string required_;
  std::string requiredPunctuation_;  // the ASCII characters of required_ that are no letters
};

// A quick test of names against a whole set of masks before any name is folded: most names
// of a tree are plain ASCII and end in a byte, or lack a punctuation character, that every
// mask of the set rules out. One pass over the name's bytes decides it for all the masks.
class AsciiNameFilter {
 public:
  void add(const DirectoryMask& mask);

  // False when `name` (as it is on disk) is plain ASCII and no added mask can match it,
  // told from its last byte and the punctuation it holds. True for any other name.
  bool mayMatch(std::string_view name) const;

 private:
  static constexpr std::uint32_t kNotAscii = 0x80000000u;
  // For each byte: its bit among the punctuation characters the masks require, or kNotAscii.
  // There are bits for 31 characters; a set needing more says "maybe" to every name.
  std::array<std::uint32_t, 256> byteBits_ = notAsciiBytes();
  int punctuationKinds_ = 0;
  bool anyName_ = false;               // a mask finds every non-empty name, or too many kinds
  std::array<bool, 128> lastBytes_{};  // the endings literal masks and star-ending masks fix
  std::vector<std::uint32_t> requiredPunctuation_;  // the bits each other mask requires

  static std::array<std::uint32_t, 256> notAsciiBytes();
};

// All the include and negative masks of one search, each compiled once. A name is folded
// once and tested against every mask; the counts equal what listing the directory once per
// mask would give.
class MaskSet {
 public:
  MaskSet(const std::vector<std::string>& includeMasks,
          const std::vector<std::string>& negativeMasks);

  struct Hits {
    int include = 0;
    int negative = 0;
  };
  // `scratch` is reused between calls to avoid allocating per name.
  Hits count(std::string_view name, std::u32string& scratch) const;

  bool empty() const { return include_.empty() && negative_.empty(); }

 private:
  std::vector<DirectoryMask> include_;
  std::vector<DirectoryMask> negative_;
  AsciiNameFilter filter_;
};

}  // namespace cleaner
