#pragma once
// The in-memory part of the twin search: one compact record per file met by the walk, the
// one sort of those records, and the grouping of the sorted list into twins. Nothing here
// touches the disk; TwinSearch.cpp reads the directories and asks for sizes and dates.
//
// Order of the list: by name compared without regard to the case of A to Z (other bytes,
// Czech letters included, as they are), then by the directory's drive-letter path compared
// the same way, ties by the real path's bytes. When case counts, names equal without regard
// to case still stand together, ordered by the exact name's bytes, so equal exact names are
// neighbours. A name is compared as if a "*" followed it that sorts before a real "*", so a
// name holding "*" never lands between two files of another name.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/FoundFiles.h"
#include "cleaner/MappedArray.h"

namespace cleaner {

// One file: 24 bytes plus its name in the shared name store.
struct TwinRecord {
  std::uint64_t prefix = 0;   // the first 8 bytes of the folded name, big-endian, 0-padded
  std::uint64_t nameRef = 0;  // offset in the name store (high 48 bits), length (low 16)
  std::uint32_t dir = 0;      // index into the search's DirList
  std::uint32_t drive = 0;    // drive letter of the walk's root ('C'..'Z')
};

class TwinFiles {
 public:
  void add(std::uint32_t dir, char drive, std::string_view name);
  std::size_t size() const { return records.size(); }
  std::string_view name(const TwinRecord& r) const {
    return std::string_view(names_.data() + (r.nameRef >> 16), r.nameRef & 0xffff);
  }

  // Keeps only the records for which keep(i) is true, in order, in place. While the records
  // are in the order they were added (their names in the store's order), the name store is
  // packed in place with their names alone, so the names of files that cannot be twins give
  // their memory back; otherwise the names stay where they are.
  template <class Keep>
  void keepWhere(Keep&& keep);

  // A copy of the name store (the twin table's rows keep the records' name references).
  std::string copyNames() { return std::string(names_.data(), names_.size()); }

  // The records and names grow without ever being copied whole (MappedArray.h): they are
  // the largest part of the search's memory.
  MappedArray<TwinRecord> records;

 private:
  MappedArray<char> names_;  // every name, one after another
};

// How files are compared.
struct TwinRules {
  bool caseSensitive = false;  // "Rozlišovat velká/malá písmena"
  bool sameDriveOnly = true;   // "Pouze na jednom disku"
  bool checkLength = false;    // "Délku souboru"
  bool checkDate = false;      // "Datum a čas poslední změny souboru"
};

// Keeps only the records whose name (folded from A to Z) some other record may share, so
// that the sort and the name phase go through the possible twins alone; where twins are
// many, that is well under half the files. Names are told apart by a hash of the folded
// name first: two names with one hash both stay, and the name phase sorts them apart, so
// no twin is ever lost. Records keep their order; the name store keeps their names only.
void KeepSharedNames(TwinFiles& files);

// Sorts the records by name (as described above; when case counts, the exact name's bytes
// next), then by directory index. The directory order proper is put in afterwards, only
// where it matters: inside runs of equal names (OrderRunByDirectory).
void SortTwins(TwinFiles& files, bool caseSensitive);

// A run [begin, end) of sorted records.
struct TwinRun {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The runs of two or more neighbours with equal names under the case rule: the only files
// that can be twins. Calls `poll` now and then; when it returns true the search is stopped
// and the runs found so far come back.
template <class Poll>
std::vector<TwinRun> NameRuns(const TwinFiles& files, bool caseSensitive, Poll&& poll);

// Orders one run by its directories' rank (`dirRank[d]`: the position of directory d in
// the order of the directories' folded drive-letter paths, ties by real path), then by the
// exact name's bytes.
void OrderRunByDirectory(TwinFiles& files, const TwinRun& run,
                         const std::vector<std::uint32_t>& dirRank);

// With the drive rule: each run split into its parts on one drive, parts of two or more
// files only. The parts are contiguous, as the directory order starts with the drive letter.
std::vector<TwinRun> SplitByDrive(const TwinFiles& files, const std::vector<TwinRun>& runs);

// Keeps only the records of `runs`, in order, in place, renumbers the runs to match, and
// gives the memory of the other records back (their names, few after KeepSharedNames, stay
// in the store): after the name phase only the candidates matter.
void KeepRuns(TwinFiles& files, std::vector<TwinRun>& runs);

// What was read of the candidates, one entry per record: whether its file is still there and
// the row it becomes (FoundFiles.h: size, date, identity, folder, name), so the facts take no
// room beside the rows.
struct TwinFacts {
  std::vector<FoundFile> rows;
  // When the date counts, beside each row: the moment of its last change in seconds since
  // 1970 (UTC), to two seconds. The rows' dates are local times, and where the clocks go
  // back an hour two moments an hour apart read alike; these do not. Empty otherwise.
  std::vector<std::int64_t> changed;
  // Whether the file was still there, a file or a link (a row with an identity).
  bool present(std::size_t i) const { return rows[i].type != 0; }
  void drop(std::size_t i) { rows[i].type = 0; }
};

// The groups of twins, one after another: the record indices of group g are
// members[begin(g) .. end(g)).
struct TwinGroupList {
  std::vector<std::uint32_t> members;
  std::vector<std::uint32_t> ends;  // where each group's members end
  std::size_t size() const { return ends.size(); }
  bool empty() const { return ends.empty(); }
  std::size_t begin(std::size_t g) const { return g == 0 ? 0 : ends[g - 1]; }
  std::size_t end(std::size_t g) const { return ends[g]; }
};

// Splits each run into groups: sets of two or more files whose facts are present and equal
// in every checked respect (length, date: the local date to two seconds and, where `facts`
// holds them, the moments of the last change). Groups come in the order of their first files in
// the list; inside a group, files keep list order. `facts` holds one entry per record.
TwinGroupList GroupRuns(const std::vector<TwinRun>& runs, const TwinFacts& facts,
                        const TwinRules& rules);

// Name equality of the name phase: exact bytes when case counts, otherwise equal after
// folding A to Z only.
bool SameTwinName(std::string_view a, std::string_view b, bool caseSensitive);

template <class Keep>
void TwinFiles::keepWhere(Keep&& keep) {
  // Every kept record and name moves only towards the front, so one pass packs both.
  bool inStoreOrder = true;
  std::uint64_t nameEnd = 0;
  for (const TwinRecord& r : records) {
    if ((r.nameRef >> 16) < nameEnd) {
      inStoreOrder = false;
      break;
    }
    nameEnd = (r.nameRef >> 16) + (r.nameRef & 0xffff);
  }
  std::size_t out = 0;
  std::size_t nameOut = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!keep(i)) continue;
    TwinRecord r = records[i];
    if (inStoreOrder) {
      const std::size_t from = static_cast<std::size_t>(r.nameRef >> 16);
      const std::size_t length = static_cast<std::size_t>(r.nameRef & 0xffff);
      if (from != nameOut) std::memmove(names_.data() + nameOut, names_.data() + from, length);
      r.nameRef = (static_cast<std::uint64_t>(nameOut) << 16) | length;
      nameOut += length;
    }
    records[out++] = r;
  }
  records.truncate(out);
  if (inStoreOrder) names_.truncate(nameOut);
}

template <class Poll>
std::vector<TwinRun> NameRuns(const TwinFiles& files, bool caseSensitive, Poll&& poll) {
  std::vector<TwinRun> runs;
  const auto& r = files.records;
  std::size_t begin = 0;
  for (std::size_t i = 1; i <= r.size(); ++i) {
    if ((i & 0xfff) == 0 && poll()) return runs;
    if (i < r.size() && SameTwinName(files.name(r[i]), files.name(r[begin]), caseSensitive))
      continue;
    if (i - begin >= 2) runs.push_back({begin, i});
    begin = i;
  }
  return runs;
}

}  // namespace cleaner
