/*
 * Builds and reads the compact found-file table. Each row holds fixed facts, a tree index into the
 * shared list of search trees, and an offset and length into one shared name buffer; the text
 * functions rebuild names, folder texts and native paths from these on demand. A search registers
 * trees with addTree, then makeRow appends the name and packs nameRef; addRow does both from a
 * stat result. Tables made by sharingTexts point at the same FoundTexts, so rows moved between
 * them keep valid references. Folding touches only the part just appended to an output buffer, and
 * only when the texts do not keep case; native paths are never folded.
 */
#include "cleaner/FoundFiles.h"

#include <algorithm>
#include <stdexcept>

#include "cleaner/FileFacts.h"

namespace cleaner {
namespace {

// Lower-cases A to Z of out[from...], in place (the searches' folding: other bytes, Czech
// letters and bytes that are not UTF-8 included, stay as they are).
void lowerFrom(std::string& out, std::size_t from) {
  // Starting at `from` leaves whatever the caller already had in a reused buffer unfolded.
  for (std::size_t i = from; i < out.size(); ++i)
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
}

}  // namespace

EntryFacts FactsOf(const struct stat& st) {
  EntryFacts facts;
  facts.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  // Only the file-type bits are kept, so permission bits never disturb the comparisons with
  // S_IFREG and S_IFLNK; the modification time keeps whole seconds only.
  facts.type = static_cast<std::uint32_t>(st.st_mode & S_IFMT);
  facts.size = static_cast<std::int64_t>(st.st_size);
  facts.modified = st.st_mtim.tv_sec;
  return facts;
}

std::uint8_t FoundFileTable::addTree(std::shared_ptr<const DirList> tree) {
  // The check runs before the push: with 255 trees the next one is still accepted as index 255,
  // while with 256 already held the add throws, so every index fits in a byte.
  if (texts->trees.size() > 0xff) throw std::length_error("too many trees in one found table");
  texts->trees.push_back(std::move(tree));
  return static_cast<std::uint8_t>(texts->trees.size() - 1);
}

FoundFile FoundFileTable::makeRow(std::uint8_t tree, std::uint32_t dir, std::string_view name,
                                  const EntryFacts& facts) {
  // The date conversion is skipped for other entry types, whose date FoundRowFacts would not store
  // anyway.
  const bool dated = facts.type == S_IFREG || facts.type == S_IFLNK;
  FoundFile row = FoundRowFacts(tree, dir, facts, dated ? DateTimeOf(facts.modified) : 0);
  // Names are at most 255 bytes on every Linux file system; the length field holds 65535.
  const std::size_t length = std::min<std::size_t>(name.size(), 0xffff);
  // The offset is the buffer's size before the append, in the upper 48 bits; the length is in the
  // lower 16. A 5-byte name added to a 1000-byte buffer gives (1000 << 16) | 5.
  row.nameRef = (static_cast<std::uint64_t>(texts->names.size()) << 16) | length;
  texts->names.append(name.data(), length);
  return row;
}

FoundFile FoundRowFacts(std::uint8_t tree, std::uint32_t dir, const EntryFacts& facts,
                        double date) {
  FoundFile row;
  row.tree = tree;
  row.dir = dir;
  // hasDate is set even for rows without identity; those keep type, size and date 0, so
  // HasIdentity rejects them.
  row.hasDate = true;
  if (facts.type == S_IFREG || facts.type == S_IFLNK) {
    row.identity = facts.identity;
    row.type = facts.type;
    row.size = facts.size;
    row.date = date;
  }
  return row;
}

FoundFile& FoundFileTable::addRow(const std::shared_ptr<const DirList>& tree, std::uint32_t dir,
                                  std::string_view name, const struct stat* st) {
  const auto& trees = texts->trees;
  // Trees are matched by pointer, so passing the same tree object again reuses its index while an
  // equal but separate tree gets a new one.
  const auto known = std::find(trees.begin(), trees.end(), tree);
  const std::uint8_t index =
      known != trees.end() ? static_cast<std::uint8_t>(known - trees.begin()) : addTree(tree);
  rows.push_back(makeRow(index, dir, name, st ? FactsOf(*st) : EntryFacts{}));
  return rows.back();
}

void ReorderRows(std::vector<FoundFile>& rows, std::vector<std::uint32_t>& order) {
  constexpr std::uint32_t kPlaced = 0x80000000u;
  // Follows each cycle of the permutation and marks visited places by setting the top bit in
  // `order`, so indices must stay below 2^31. With order {2,0,1}, place 0 takes old row 2, then
  // place 2 takes old row 1, and place 1 takes the saved old row 0.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] & kPlaced) continue;
    // Row `start` is the first place overwritten, so it is saved for the cycle's last step.
    const FoundFile first = rows[start];
    std::size_t at = start;
    for (;;) {
      const std::size_t from = order[at];
      order[at] |= kPlaced;
      if (from == start) {
        rows[at] = first;
        break;
      }
      rows[at] = rows[from];
      at = from;
    }
  }
}

FoundFileTable FoundFileTable::sharingTexts() const {
  FoundFileTable table;
  // Only the pointer is copied, so rows later added through either table append to the same name
  // buffer and tree list.
  table.texts = texts;
  return table;
}

std::string_view LeafOf(const FoundFileTable& table, const FoundFile& row) {
  return std::string_view(table.texts->names).substr(row.nameRef >> 16, row.nameRef & 0xffff);
}

void AppendName(const FoundFileTable& table, const FoundFile& row, std::string& out) {
  const std::size_t from = out.size();
  out += LeafOf(table, row);
  if (!table.texts->keepCase) lowerFrom(out, from);
}

void AppendFolderText(const FoundFileTable& table, std::uint8_t tree, std::uint32_t dir,
                      std::string& out) {
  const std::size_t from = out.size();
  table.texts->trees[tree]->appendPath(dir, out);
  if (!table.texts->keepCase) lowerFrom(out, from);
}

void AppendNativePath(const FoundFileTable& table, const FoundFile& row, std::string& out) {
  const std::size_t from = out.size();
  table.texts->trees[row.tree]->appendRealPath(row.dir, out);
  // A slash is added only when the folder text is empty or lacks one: "/home/a" gives "/home/a/x",
  // while "/" gives "/x".
  if (out.size() == from || out.back() != '/') out += '/';
  out += LeafOf(table, row);
}

std::string NameOf(const FoundFileTable& table, const FoundFile& row) {
  std::string text;
  AppendName(table, row, text);
  return text;
}

std::string DirectoryOf(const FoundFileTable& table, const FoundFile& row) {
  std::string text;
  AppendFolderText(table, row.tree, row.dir, text);
  return text;
}

std::string DisplayPath(const FoundFileTable& table, const FoundFile& row) {
  std::string text;
  AppendFolderText(table, row.tree, row.dir, text);
  AppendName(table, row, text);
  return text;
}

std::string NativePath(const FoundFileTable& table, const FoundFile& row) {
  std::string text;
  AppendNativePath(table, row, text);
  return text;
}

const std::shared_ptr<const DirList>& TreeOf(const FoundFileTable& table, const FoundFile& row) {
  // A static empty pointer lets an out-of-range tree index be returned by reference and tested as
  // null.
  static const std::shared_ptr<const DirList> none;
  return row.tree < table.texts->trees.size() ? table.texts->trees[row.tree] : none;
}

bool HasIdentity(const FoundFileTable& table, const FoundFile& row) {
  const std::shared_ptr<const DirList>& tree = TreeOf(table, row);
  return tree && row.type != 0 && row.dir < tree->size();
}

FoundRowMaker::FoundRowMaker(FoundFileTable& table)
    : table_(table), tree_(std::make_shared<DirList>()) {
  // keepCase is set on the shared texts, so every table sharing them shows names and folders in
  // their case as well.
  table_.texts->keepCase = true;
  treeIndex_ = table_.addTree(tree_);
}

FoundFile& FoundRowMaker::add(const std::string& drivePath, const std::string& nativeFolder,
                              std::string_view name) {
  // Each distinct drive-path and native-folder pair becomes a root of the tree once; later rows
  // with the same pair reuse its folder index.
  auto [at, added] = folders_.try_emplace({drivePath, nativeFolder}, 0);
  if (added) at->second = tree_->addRoot(drivePath, nativeFolder, {});
  FoundFile row = table_.makeRow(treeIndex_, at->second, name, EntryFacts{});
  // Made from default facts, the row has no identity, and it shows no date.
  row.hasDate = false;
  table_.rows.push_back(row);
  return table_.rows.back();
}

}  // namespace cleaner
