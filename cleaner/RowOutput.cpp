#include "cleaner/RowOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cleaner/FileFacts.h"
#include "cleaner/TerminalText.h"

namespace cleaner {
std::string DateText(double days) {
  std::string text;
  AppendDateText(days, text);
  return text;
}

void AppendDateText(double days, std::string& out) {
  long long seconds = std::llround((days - static_cast<double>(cleaner::kUnixEpochDay)) * 86400.0);
  long long dayNumber = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  long long secondOfDay = seconds - dayNumber * 86400;
  const cleaner::CivilDate date = cleaner::CivilFromDays(dayNumber);
  const int year = static_cast<int>(date.year);
  const unsigned month = date.month;
  const unsigned day = date.day;
  const int hour = static_cast<int>(secondOfDay / 3600);
  const int minute = static_cast<int>(secondOfDay / 60 % 60);
  const int second = static_cast<int>(secondOfDay % 60);
  if (year >= 0 && year <= 9999) {
    // The usual case, digit by digit: the same text as the format below.
    char text[19] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0',
                     ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
    auto put = [&](int at, unsigned value, int digits) {
      for (int k = digits - 1; k >= 0; --k, value /= 10)
        text[at + k] = static_cast<char>('0' + value % 10);
    };
    put(0, static_cast<unsigned>(year), 4);
    put(5, month % 100u, 2);
    put(8, day % 100u, 2);
    put(11, static_cast<unsigned>(hour % 100), 2);
    put(14, static_cast<unsigned>(minute), 2);
    put(17, static_cast<unsigned>(second), 2);
    out.append(text, sizeof text);
    return;
  }
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", year,
                                   month % 100u, day % 100u, hour % 100, minute, second);
  out.append(text, static_cast<std::size_t>(std::max(0, std::min<int>(length, sizeof text - 1))));
}

std::string TsvField(const std::string& text) { return TerminalText(text); }

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  AppendJsonText(text, out);
  out += '"';
  return out;
}

void AppendJsonText(std::string_view text, std::string& out) {
  // Printable ASCII other than '"' and '\\' goes out as it is, a run at a time.
  auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (plain(c)) {
      std::size_t end = i + 1;
      while (end < text.size() && plain(static_cast<unsigned char>(text[end]))) ++end;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    std::size_t length = Utf8Length(text, i);
    if (length == 0) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // A C1 control character: the same character, escaped, so the text stays exact but
      // never reaches a terminal raw.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += escape;
    } else if (length > 1) {
      out.append(text, i, length);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
    i += length;
  }
}

namespace {

using Escape = void (*)(std::string_view, std::string&);

// The folder texts of the rows of one block, escaped for the output: the drive-letter
// folder column and the native folder with its final "/", put together from the rows' tree.
// Rows of one folder seldom follow each other (twins lie in different folders, big files are
// in size order), so each folder of the block is made once, and the folders in their order
// in the tree: neighbours there share most of their way to the root, which stays at hand,
// where climbing from the folders in the rows' order would fetch it anew for nearly every
// row. The texts of a block take no more room than its rows' text.
class FolderTexts {
 public:
  FolderTexts(const cleaner::FoundFileTable& table, Escape escape)
      : table_(table), escape_(escape) {}

  // Makes the texts of rows [begin, end), fewer than 65536.
  void makeBlock(std::size_t begin, std::size_t end) {
    begin_ = begin;
    keys_.clear();
    for (std::size_t i = begin; i < end; ++i) {
      const cleaner::FoundFile& row = table_.rows[i];
      keys_.push_back(static_cast<std::uint64_t>(row.tree) << 48 |
                      static_cast<std::uint64_t>(row.dir) << 16 | (i - begin));
    }
    std::sort(keys_.begin(), keys_.end());
    places_.resize(end - begin);
    texts_.clear();
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      const std::uint64_t folder = keys_[k] >> 16;
      Place& place = places_[keys_[k] & 0xffff];
      if (k > 0 && (keys_[k - 1] >> 16) == folder) {
        place = places_[keys_[k - 1] & 0xffff];
        continue;
      }
      make(static_cast<std::uint8_t>(folder >> 32), static_cast<std::uint32_t>(folder), place);
    }
  }

  void appendShown(std::size_t row, std::string& out) const {
    const Place& place = places_[row - begin_];
    out.append(texts_, place.offset, place.shownLength);
  }
  void appendNative(std::size_t row, std::string& out) const {
    const Place& place = places_[row - begin_];
    out.append(texts_, place.offset + place.shownLength, place.nativeLength);
  }

 private:
  struct Place {
    std::uint32_t offset = 0;  // in texts_
    std::uint32_t shownLength = 0;
    std::uint32_t nativeLength = 0;
  };

  // Both texts of folder `dir` of tree `tree`. The folders come in index order, so most share
  // a long way from the root with the one made before (a deep tree's paths are long): that
  // part of its texts stays, and only the names below it are added.
  void make(std::uint8_t treeIndex, std::uint32_t dir, Place& place) {
    const cleaner::DirList& tree = *table_.texts->trees[treeIndex];
    // Up from `dir` until a folder of the one made before (or the root). A folder is added
    // to its tree after its parent, so the indices fall on the way up and rise along the
    // folder made before: one pass over both finds where they meet.
    chain_.clear();
    std::size_t common = 0;  // levels (from the root) shared with the folder made before
    std::size_t at = treeIndex == madeTree_ ? made_.size() : 0;
    for (std::uint32_t folder = dir;; folder = tree.parent(folder)) {
      while (at > 0 && made_[at - 1].dir > folder) --at;
      if (at > 0 && made_[at - 1].dir == folder) {
        common = at;
        break;
      }
      chain_.push_back(folder);
      if (tree.isRoot(folder)) break;
    }
    if (common == 0) {
      const std::uint32_t root = chain_.back();
      chain_.pop_back();
      shown_.clear();
      tree.appendPath(root, shown_);  // the root's drive-letter path, "\" at its end
      lowerFrom(0);
      native_.assign(tree.name(root));
      made_.assign(1, {root, shown_.size(), native_.size()});
      madeTree_ = treeIndex;
    } else {
      made_.resize(common);
      shown_.resize(made_.back().shownLength);
      native_.resize(made_.back().nativeLength);
    }
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
      const std::string_view name = tree.name(*it);
      const std::size_t from = shown_.size();
      shown_.append(name);
      shown_ += '\\';
      lowerFrom(from);
      if (native_.empty() || native_.back() != '/') native_ += '/';
      native_.append(name);
      made_.push_back({*it, shown_.size(), native_.size()});
    }
    place.offset = static_cast<std::uint32_t>(texts_.size());
    append(shown_);
    place.shownLength = static_cast<std::uint32_t>(texts_.size() - place.offset);
    // The native folder with its final "/".
    if (native_.empty() || native_.back() != '/') {
      if (plain(native_, escape_ != AppendTerminalText)) {
        texts_ += native_;
        texts_ += '/';
      } else {
        scratch_.assign(native_);
        scratch_ += '/';
        escape_(scratch_, texts_);
      }
    } else {
      append(native_);
    }
    place.nativeLength =
        static_cast<std::uint32_t>(texts_.size() - place.offset - place.shownLength);
  }

  // The drive-letter folder texts are lower-cased unless the table keeps the case.
  void lowerFrom(std::size_t from) {
    if (table_.texts->keepCase) return;
    for (std::size_t i = from; i < shown_.size(); ++i)
      if (shown_[i] >= 'A' && shown_[i] <= 'Z')
        shown_[i] = static_cast<char>(shown_[i] - 'A' + 'a');
  }

  // Appends `text` escaped. Printable ASCII alone (nearly every path), without the quote and
  // backslash that JSON escapes, stays as it is.
  void append(const std::string& text) {
    if (plain(text, escape_ != AppendTerminalText))
      texts_ += text;
    else
      escape_(text, texts_);
  }

  // Whether `text` is printable ASCII alone (and, for JSON, holds no '"' and no '\\'), looked
  // at eight bytes at a time.
  static bool plain(std::string_view text, bool json) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const auto hasZeroByte = [](std::uint64_t w) { return (w - kOnes) & ~w & kHighs; };
    const auto hasByte = [&](std::uint64_t w, unsigned char b) {
      return hasZeroByte(w ^ (kOnes * b));
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      // A byte of 0x80 and above, below 0x20, or 0x7F.
      if ((w & kHighs) || ((w - kOnes * 0x20) & ~w & kHighs) || hasByte(w, 0x7F)) return false;
      if (json && (hasByte(w, '"') || hasByte(w, '\\'))) return false;
    }
    for (; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b < 0x20 || b >= 0x7F || (json && (b == '"' || b == '\\'))) return false;
    }
    return true;
  }

  const cleaner::FoundFileTable& table_;
  Escape escape_;
  std::size_t begin_ = 0;
  std::vector<std::uint64_t> keys_;  // tree, folder and place in the block of each row
  std::vector<Place> places_;        // of each row of the block
  std::string texts_;
  std::vector<std::uint32_t> chain_;  // the folders being added, deepest first
  std::string shown_, native_, scratch_;
  // The folder made last, from its root down: each level's folder and the lengths of
  // shown_ and native_ up to it.
  struct Level {
    std::uint32_t dir;
    std::size_t shownLength;
    std::size_t nativeLength;
  };
  std::vector<Level> made_;
  std::uint8_t madeTree_ = 0;
};

template <typename Number>
void appendNumber(Number value, std::string& out) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The name column of `row`, escaped; `scratch` is reused for the lower-cased name.
void appendNameField(const cleaner::FoundFileTable& table, const cleaner::FoundFile& row,
                     Escape escape, std::string& scratch, std::string& out) {
  if (table.texts->keepCase) {
    escape(cleaner::LeafOf(table, row), out);
    return;
  }
  scratch.clear();
  cleaner::AppendName(table, row, scratch);
  escape(scratch, out);
}

void appendJsonString(std::string_view text, std::string& out) {
  out += '"';
  AppendJsonText(text, out);
  out += '"';
}

// Two threads pay only where there are many rows, and only with two processors.
bool useTwoThreads(const cleaner::FoundFileTable& table) {
  return table.rows.size() >= 16384 && std::thread::hardware_concurrency() >= 2;
}

// What one thread needs to make blocks of rows.
struct BlockMaker {
  BlockMaker(const cleaner::FoundFileTable& table, Escape escape) : folders(table, escape) {}
  FolderTexts folders;
  std::string scratch;
};

// Writes the rows, each made by `makeRow(index, row, folders, scratch, text)` appended to a
// text buffer, in order, a block of rows at a time. A block holds about kBlockBytes of text
// (its number of rows follows the length of the first rows), so the buffers stay small
// however long the paths are. With many rows a second thread makes blocks too: each thread
// takes the next block nobody has taken, within a window of kSlots blocks made but not yet
// written, and the calling thread writes them in order. Where the other thread is held up
// (the machine busy with other work), the calling thread goes on with the blocks after its
// one and waits only once the window is full.
template <class MakeRow>
void writeRows(std::ostream& out, const cleaner::FoundFileTable& table, Escape escape,
               MakeRow&& makeRow) {
  constexpr std::size_t kBlockBytes = 1 << 18;
  constexpr std::size_t kSlots = 4;
  const std::size_t count = table.rows.size();
  auto make = [&](BlockMaker& maker, std::size_t begin, std::size_t end, std::string& text) {
    text.clear();
    maker.folders.makeBlock(begin, end);
    for (std::size_t i = begin; i < end; ++i)
      makeRow(i, table.rows[i], maker.folders, maker.scratch, text);
  };
  auto send = [&](const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  };

  // The first rows, made here, tell how many rows make a block.
  BlockMaker mine(table, escape);
  const std::size_t first = std::min<std::size_t>(count, 256);
  std::size_t rowsPerBlock = 0;
  {
    std::string text;
    make(mine, 0, first, text);
    send(text);
    if (first == count) return;
    rowsPerBlock = std::clamp<std::size_t>(kBlockBytes / (text.size() / first + 1), 64, 0xffff);
  }
  const std::size_t blocks = (count - first + rowsPerBlock - 1) / rowsPerBlock;
  const auto beginOf = [&](std::size_t b) { return first + b * rowsPerBlock; };
  const auto endOf = [&](std::size_t b) { return std::min(count, beginOf(b) + rowsPerBlock); };

  struct Slot {
    std::string text;
    std::size_t block = 0;  // the block the text holds, once ready
    bool ready = false;
  };
  Slot slots[kSlots];
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;     // the first block nobody has taken
  std::size_t written = 0;  // blocks written
  // Under the lock: whether a block may be taken (its slot is free once the block kSlots
  // before it is written) and whether block `b` is made.
  const auto mayTake = [&] { return next < blocks && next < written + kSlots; };
  const auto isMade = [&](std::size_t b) {
    return slots[b % kSlots].ready && slots[b % kSlots].block == b;
  };
  // Makes block `b` into its slot, which nobody else touches until it is written.
  const auto makeInto = [&](BlockMaker& maker, std::size_t b) {
    Slot& slot = slots[b % kSlots];
    make(maker, beginOf(b), endOf(b), slot.text);
    {
      std::lock_guard<std::mutex> lock(mutex);
      slot.block = b;
      slot.ready = true;
    }
    changed.notify_all();
  };

  std::thread helper;
  if (useTwoThreads(table)) {
    try {
      helper = std::thread([&] {
        BlockMaker theirs(table, escape);
        for (;;) {
          std::size_t b;
          {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return next >= blocks || mayTake(); });
            if (next >= blocks) return;
            b = next++;
          }
          makeInto(theirs, b);
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had (a limit of processes): every block is made here.
    }
  }
  for (std::size_t w = 0; w < blocks; ++w) {
    for (;;) {
      std::size_t b;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (isMade(w)) break;
        if (!mayTake()) {
          changed.wait(lock, [&] { return isMade(w); });
          break;
        }
        b = next++;
      }
      makeInto(mine, b);
    }
    Slot& slot = slots[w % kSlots];
    send(slot.text);
    {
      std::lock_guard<std::mutex> lock(mutex);
      slot.ready = false;
      ++written;
    }
    changed.notify_all();
  }
  if (helper.joinable()) helper.join();
}

}  // namespace

void WriteTsv(std::ostream& out, const cleaner::FoundFileTable& table) {
  writeRows(out, table, AppendTerminalText,
            [&](std::size_t index, const cleaner::FoundFile& row, FolderTexts& folders,
                std::string& scratch, std::string& text) {
              appendNameField(table, row, AppendTerminalText, scratch, text);
              text += '\t';
              folders.appendShown(index, text);
              text += '\t';
              appendNumber(row.size, text);
              text += '\t';
              if (row.hasDate) AppendDateText(row.date, text);
              text += '\t';
              folders.appendNative(index, text);
              AppendTerminalText(cleaner::LeafOf(table, row), text);
              if (row.group > 0) {
                text += '\t';
                appendNumber(row.group, text);
              }
              text += '\n';
            });
}

void WriteJson(std::ostream& out, const cleaner::FoundFileTable& table) {
  out << '[';
  writeRows(out, table, AppendJsonText,
            [&](std::size_t index, const cleaner::FoundFile& row, FolderTexts& folders,
                std::string& scratch, std::string& text) {
              text += index == 0 ? "\n  " : ",\n  ";
              text += "{\"name\": \"";
              appendNameField(table, row, AppendJsonText, scratch, text);
              text += "\", \"directory\": \"";
              folders.appendShown(index, text);
              text += "\", \"size\": ";
              appendNumber(row.size, text);
              text += ", \"date\": ";
              if (row.hasDate) {
                scratch.clear();
                AppendDateText(row.date, scratch);
                appendJsonString(scratch, text);
              } else {
                text += "null";
              }
              text += ", \"path\": \"";
              folders.appendNative(index, text);
              AppendJsonText(cleaner::LeafOf(table, row), text);
              text += '"';
              if (row.group > 0) {
                text += ", \"group\": ";
                appendNumber(row.group, text);
              }
              text += '}';
            });
  out << (table.rows.empty() ? "]\n" : "\n]\n");
}

}  // namespace cleaner
