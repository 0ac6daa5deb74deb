#include "cleaner/TwinSearch.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <string_view>
#include <thread>
#include <tuple>

#include "cleaner/ContentTwins.h"
#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileFacts.h"
#include "cleaner/FormatSize.h"
#include "cleaner/LinkTarget.h"
#include "cleaner/SearchRoots.h"
#include "cleaner/TreeReach.h"
#include "cleaner/TwinGroups.h"
#include "cleaner/WatchedReaders.h"

namespace cleaner {
namespace {

const char* const kOwner = "TDiskClean";

// A file in the walk's sense: a regular file, or a symbolic link to anything but a directory
// (a broken link too), measured as itself.
bool isListedFile(int dirFd, const char* name, unsigned char type) {
  if (type == DT_REG) return true;
  return type == DT_LNK && !LinkLeadsToDirectory(dirFd, name);
}

// Keeps one record per file the walk meets. Between directories the walk pumps messages;
// inside a huge directory the visitor does so now and then, so the window stays alive.
class TwinCollector : public WalkVisitor {
 public:
  TwinCollector(TwinFiles& files, platform::MessagePump& pump, bool pumpAtPolls)
      : files_(files), pump_(pump), pumpAtPolls_(pumpAtPolls) {}
  char drive = 'C';

  bool examine(int fd, const char* name, unsigned char type, EntryFacts&) const override {
    return isListedFile(fd, name, type);
  }

  void file(std::uint32_t dir, const char* name, unsigned char, const EntryFacts&) override {
    files_.add(dir, drive, name);
    if (pumpAtPolls_ && (files_.size() & 0xfff) == 0) pump_.processMessages();
  }

 private:
  TwinFiles& files_;
  platform::MessagePump& pump_;
  bool pumpAtPolls_;
};

// The poll point of the later phases, taken every few thousand steps so that it stays cheap
// next to the work: messages first, then the abort request.
class Poll {
 public:
  Poll(platform::MessagePump& pump, bool pumpAtPolls, const bool& abortRequested)
      : pump_(pump), pumpAtPolls_(pumpAtPolls), abort_(abortRequested) {}
  bool now() {
    if (pumpAtPolls_) pump_.processMessages();
    return abort_;
  }

 private:
  platform::MessagePump& pump_;
  bool pumpAtPolls_;
  const bool& abort_;
};

inline unsigned char foldByte(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a')
                                : static_cast<unsigned char>(c);
}

// Compares the folded texts a + "\" and b + "\" (a folder's place in its parent's path). 0
// when they are equal, or when the order cannot be told by them alone (a name holding "\").
int compareFolderNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = foldByte(a[i]), y = foldByte(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  const unsigned char x = a.size() > n ? foldByte(a[n]) : '\\';
  const unsigned char y = b.size() > n ? foldByte(b[n]) : '\\';
  return x == y ? 0 : (x < y ? -1 : 1);
}

// The ranks of every directory in the order of their folded drive-letter paths, ties by
// real path, taken from the tree without making the paths: a folder's path begins with its
// parent's and ends in its own name and "\", so that order is the tree's pre-order with each
// folder's subfolders sorted by folded name, and the roots by their folded drive paths.
// Subfolders whose names fold to one (of one folder, or of folders that do) share their
// folded path: they go together, by real path, and their subfolders are sorted as one set.
// False when one root's folded path begins another's (then the paths of two trees
// interleave) or a name holds "\", and `rank` is unusable.
bool rankByTree(const DirList& dirs, std::vector<std::uint32_t>& rank) {
  const std::size_t n = dirs.size();
  // Each folder's subfolders, in index order, in one array.
  std::vector<std::uint32_t> first(n + 1, 0), children(n), roots;
  for (std::uint32_t i = 0; i < n; ++i)
    if (!dirs.isRoot(i)) ++first[dirs.parent(i) + 1];
  for (std::size_t i = 0; i < n; ++i) first[i + 1] += first[i];
  {
    std::vector<std::uint32_t> at(first.begin(), first.end() - 1);
    for (std::uint32_t i = 0; i < n; ++i) {
      if (dirs.isRoot(i))
        roots.push_back(i);
      else
        children[at[dirs.parent(i)]++] = i;
    }
  }
  // A name holding "\" (which no walk keeps) would make paths that begin one another's.
  for (std::uint32_t i = 0; i < n; ++i)
    if (!dirs.isRoot(i) && dirs.name(i).find('\\') != std::string_view::npos) return false;
  std::vector<std::string> rootPaths(roots.size());
  for (std::size_t r = 0; r < roots.size(); ++r) {
    dirs.appendPath(roots[r], rootPaths[r]);
    for (char& c : rootPaths[r]) c = static_cast<char>(foldByte(c));
  }
  std::vector<std::size_t> rootOrder(roots.size());
  for (std::size_t r = 0; r < roots.size(); ++r) rootOrder[r] = r;
  std::sort(rootOrder.begin(), rootOrder.end(),
            [&](std::size_t a, std::size_t b) { return rootPaths[a] < rootPaths[b]; });
  for (std::size_t k = 1; k < rootOrder.size(); ++k) {
    const std::string& before = rootPaths[rootOrder[k - 1]];
    if (rootPaths[rootOrder[k]].compare(0, before.size(), before) == 0) return false;
  }
  // Pre-order over sets of folders with one folded path, without recursion (the tree may be
  // thousands of levels deep). Each set lies in `pool`; the stack holds where.
  rank.assign(n, 0);
  std::uint32_t next = 0;
  std::vector<std::uint32_t> pool, kids;
  struct Span {
    std::size_t begin, end;
  };
  std::vector<Span> stack;
  for (auto it = rootOrder.rbegin(); it != rootOrder.rend(); ++it) {
    stack.push_back({pool.size(), pool.size() + 1});
    pool.push_back(roots[*it]);
  }
  const auto byFoldedName = [&](std::uint32_t a, std::uint32_t b) {
    return compareFolderNames(dirs.name(a), dirs.name(b)) < 0;
  };
  while (!stack.empty()) {
    const Span set = stack.back();
    stack.pop_back();
    if (set.end - set.begin > 1)
      std::sort(
          pool.begin() + static_cast<std::ptrdiff_t>(set.begin),
          pool.begin() + static_cast<std::ptrdiff_t>(set.end),
          [&](std::uint32_t a, std::uint32_t b) { return dirs.realPath(a) < dirs.realPath(b); });
    kids.clear();
    for (std::size_t m = set.begin; m < set.end; ++m) {
      const std::uint32_t d = pool[m];
      rank[d] = next++;
      kids.insert(kids.end(), children.begin() + first[d], children.begin() + first[d + 1]);
    }
    std::sort(kids.begin(), kids.end(), byFoldedName);
    // The subfolders' sets, last first, so the first is taken next.
    for (std::size_t e = kids.size(); e > 0;) {
      std::size_t b = e - 1;
      while (b > 0 && compareFolderNames(dirs.name(kids[b - 1]), dirs.name(kids[b])) == 0) --b;
      stack.push_back({pool.size(), pool.size() + (e - b)});
      pool.insert(pool.end(), kids.begin() + static_cast<std::ptrdiff_t>(b),
                  kids.begin() + static_cast<std::ptrdiff_t>(e));
      e = b;
    }
  }
  return true;
}

// Ranks of the directories that hold candidates, in the order of their folded drive-letter
// paths, ties by real path: from the tree where it tells the order (above), otherwise from
// the paths (roots whose paths begin one another's). Other entries may stay 0; nothing reads them.
// The folded paths lie one after another in one buffer; real paths are made only for the rare ties.
std::vector<std::uint32_t> rankDirectories(const DirList& dirs, const TwinFiles& files,
                                           const std::vector<TwinRun>& runs) {
  if (std::vector<std::uint32_t> rank; rankByTree(dirs, rank)) return rank;
  std::vector<std::uint32_t> used;
  for (const TwinRun& run : runs)
    for (std::size_t i = run.begin; i < run.end; ++i) used.push_back(files.records[i].dir);
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  struct Key {
    std::size_t offset;
    std::size_t length;
    std::uint32_t dir;
  };
  std::vector<Key> keys;
  keys.reserve(used.size());
  std::string folded;
  {
    // Sized first: a growing buffer would need the room of two for a moment.
    std::size_t total = 0;
    std::string one;
    for (std::uint32_t d : used) {
      one.clear();
      dirs.appendPath(d, one);
      total += one.size();
    }
    folded.reserve(total);
  }
  for (std::uint32_t d : used) {
    const std::size_t offset = folded.size();
    dirs.appendPath(d, folded);
    for (std::size_t i = offset; i < folded.size(); ++i)
      if (folded[i] >= 'A' && folded[i] <= 'Z')
        folded[i] = static_cast<char>(folded[i] - 'A' + 'a');
    keys.push_back({offset, folded.size() - offset, d});
  }
  const std::string_view all(folded);
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    const std::string_view x = all.substr(a.offset, a.length), y = all.substr(b.offset, b.length);
    if (x != y) return x < y;
    return dirs.realPath(a.dir) < dirs.realPath(b.dir);
  });
  std::vector<std::uint32_t> rank(dirs.size(), 0);
  for (std::size_t k = 0; k < keys.size(); ++k) rank[keys[k].dir] = static_cast<std::uint32_t>(k);
  return rank;
}

// DateTimeOf for one reader: files of one package, one copy or one download share their
// date to the second, and the local time conversion takes a lock shared by every thread, so
// the last few conversions are kept, by the exact second.
class LocalDates {
 public:
  double of(std::time_t when) {
    Slot& slot = slots_[static_cast<std::uint64_t>(when) % kSlots];
    if (!slot.used || slot.when != when) slot = {when, DateTimeOf(when), true};
    return slot.date;
  }

 private:
  static constexpr std::size_t kSlots = 64;
  struct Slot {
    std::time_t when = 0;
    double date = 0;
    bool used = false;
  };
  Slot slots_[kSlots];
};

// Reads the facts of the candidates order[reader's resume, end) (the low 32 bits of each are
// the record's index; sorted by directory), relative to their directory reached again from
// the tree's root one folder at a time, as the walk saw it (a directory replaced since then
// gives no facts, so its files drop out). Its calls keep the reader's deadline: the files
// of a device found hung drop out without a call, and after an abandoned call nothing but
// the reader's own is touched (WatchedReaders.h).
void readFactsPart(const std::shared_ptr<const DirList>& tree, const TwinFiles& files,
                   const std::vector<std::uint64_t>& order, std::size_t end, TwinFacts& facts,
                   ReaderContext& reader, std::chrono::milliseconds deadline) {
  // Links that lead off the mount are asked on one thread kept for the whole part, and given
  // up before the reader's own deadline (LinkTarget.h).
  ScopedLinkDeadline links(deadline / 2);
  TreeReach reach;
  LocalDates dates;
  std::uint32_t openDir = 0;
  int fd = -1;
  char name[0x10000 + 1];
  const std::size_t begin = reader.lane.resume.load(std::memory_order_relaxed);
  for (std::size_t k = begin; k < end; ++k) {
    if (reader.stop.load(std::memory_order_relaxed)) return;
    // The records, names and rows of the candidates lie all over memory: ask for those of
    // the candidates a little ahead now, so they are at hand when their turn comes.
    if (k + 16 < end) __builtin_prefetch(&files.records[static_cast<std::uint32_t>(order[k + 16])]);
    if (k + 8 < end) {
      const std::uint32_t ahead = static_cast<std::uint32_t>(order[k + 8]);
      __builtin_prefetch(files.name(files.records[ahead]).data());
      __builtin_prefetch(&facts.rows[ahead], 1);
    }
    const std::uint32_t index = static_cast<std::uint32_t>(order[k]);
    const TwinRecord& r = files.records[index];
    if (k == begin || r.dir != openDir) {
      openDir = r.dir;
      // A reader put in this one's place starts again at this directory.
      reader.lane.resume.store(k, std::memory_order_relaxed);
      const std::uint64_t device = tree->identity(r.dir).device;
      reader.lane.device.store(device, std::memory_order_relaxed);
      fd = -1;
      if (!reader.hung.holds(device)) {
        const TreeReach::Result reached = reach.open(tree, r.dir);
        if (reached.outcome == TreeReach::Outcome::Reached)
          fd = reached.fd;
        else if (CallAbandoned())
          return;
      }
    }
    if (fd < 0) continue;
    const std::string_view leaf = files.name(r);
    leaf.copy(name, leaf.size());
    name[leaf.size()] = '\0';
    struct stat st;
    if (WalkStat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (CallAbandoned()) return;
      continue;
    }
    const unsigned char type = S_ISREG(st.st_mode)   ? DT_REG
                               : S_ISLNK(st.st_mode) ? DT_LNK
                                                     : DT_UNKNOWN;
    const bool listed = isListedFile(fd, name, type);
    if (type == DT_LNK && CallAbandoned()) return;
    if (!listed) continue;
    // The row of the twin table (its tree the table's first); a type, so present.
    const EntryFacts entry = FactsOf(st);
    FoundFile& row = facts.rows[index];
    row = FoundRowFacts(0, r.dir, entry, dates.of(entry.modified));
    row.nameRef = r.nameRef;
    if (!facts.changed.empty())
      facts.changed[index] = static_cast<std::int64_t>(entry.modified) & ~std::int64_t{1};
  }
  reader.lane.resume.store(end, std::memory_order_relaxed);
}

// Size and date of every candidate, read once, directory by directory in walk order so each
// part reaches each directory once, mostly from its parent. The candidates are shared among
// `threads` readers in parts of whole directories (where twins are many, these calls cost
// as much as the walk), each reader on a thread of its own under `reading`'s per-call
// deadline (WatchedReaders.h); the caller's thread reads nothing and calls `tick` with the
// candidates read so far, and when `tick` says stop, the readers stop. Each reader fills
// only its own entries. With `dates`, the moments of the last change are kept beside the
// rows (TwinFacts::changed). `hung`: the devices hung at the end.
template <class Tick>
TwinFacts readFacts(const std::shared_ptr<const DirList>& tree, const TwinFiles& files,
                    const std::vector<TwinRun>& runs, int threads, bool dates,
                    WatchedReading reading, std::vector<std::uint64_t>& hung, Tick&& tick) {
  TwinFacts facts;
  facts.rows.resize(files.size());
  if (dates) facts.changed.resize(files.size());
  // The directory above, the record's index below: sorted, they come in directory order.
  std::vector<std::uint64_t> order;
  order.reserve(files.size());
  for (const TwinRun& run : runs)
    for (std::size_t i = run.begin; i < run.end; ++i)
      order.push_back(static_cast<std::uint64_t>(files.records[i].dir) << 32 | i);
  std::sort(order.begin(), order.end());
  const auto dirOf = [&](std::size_t k) { return static_cast<std::uint32_t>(order[k] >> 32); };
  // Part boundaries, each moved forward to the start of a directory.
  const std::size_t parts =
      order.size() < 4096 ? 1 : static_cast<std::size_t>(std::max(1, threads));
  std::vector<std::size_t> bounds{0};
  for (std::size_t p = 1; p < parts; ++p) {
    std::size_t at = std::max(bounds.back(), order.size() * p / parts);
    while (at > 0 && at < order.size() && dirOf(at) == dirOf(at - 1)) ++at;
    bounds.push_back(at);
  }
  bounds.push_back(order.size());

  reading.tick = [&tick](std::size_t done) { return tick(done); };
  const WatchedOutcome outcome = RunWatchedReaders(
      std::vector<std::size_t>(bounds.begin(), bounds.end() - 1), reading,
      [&](std::size_t p, ReaderContext& reader) {
        readFactsPart(tree, files, order, bounds[p + 1], facts, reader, reading.deadline);
      });
  hung = outcome.hung;
  return facts;
}

// One file may be met under two entries of a run. A drive map may name a folder inside
// another drive, so one folder is walked twice and its files met twice; a file may be
// mounted over another name; and a file may have further names (hard links). None of these
// is a copy of the file but the file itself: deleting "the other copy" deletes the mounted
// or the only real name, or frees nothing. So within each run only the first entry of a
// folder (by identity) and name, and the first entry of a file (by identity), stay.
void dropRepeatedEntries(const DirList& dirs, const TwinFiles& files,
                         const std::vector<TwinRun>& runs, TwinFacts& facts) {
  struct Seen {
    FileIdentity folder;
    std::string_view name;
    std::size_t index;
  };
  std::vector<Seen> seen;
  std::vector<std::pair<FileIdentity, std::size_t>> met;
  for (const TwinRun& run : runs) {
    seen.clear();
    met.clear();
    for (std::size_t i = run.begin; i < run.end; ++i)
      if (facts.present(i)) {
        seen.push_back({dirs.identity(files.records[i].dir), files.name(files.records[i]), i});
        met.push_back({facts.rows[i].identity, i});
      }
    auto key = [](const Seen& s) {
      return std::tie(s.folder.device, s.folder.inode, s.name, s.index);
    };
    std::sort(seen.begin(), seen.end(),
              [&](const Seen& a, const Seen& b) { return key(a) < key(b); });
    for (std::size_t k = 1; k < seen.size(); ++k)
      if (seen[k].folder.device == seen[k - 1].folder.device &&
          seen[k].folder.inode == seen[k - 1].folder.inode && seen[k].name == seen[k - 1].name)
        facts.drop(seen[k].index);
    auto fileKey = [](const std::pair<FileIdentity, std::size_t>& m) {
      return std::tie(m.first.device, m.first.inode, m.second);
    };
    std::sort(met.begin(), met.end(),
              [&](const auto& a, const auto& b) { return fileKey(a) < fileKey(b); });
    for (std::size_t k = 1; k < met.size(); ++k)
      if (met[k].first.device == met[k - 1].first.device &&
          met[k].first.inode == met[k - 1].first.inode)
        facts.drop(met[k].second);
  }
}

std::string phaseText(int phase, int phases) {
  return "Fáze " + std::to_string(phase) + " ze " + std::to_string(phases);
}

// How the content phase reads: on the readers asked for ("Search Threads", --threads), else
// on four (comparing and hashing use every core of a small machine while further reads wait
// in the disk's queue; more cost memory and gain little), the bytes read on the progress
// box's second line and its bar (in MiB), the abort taken at every tick.
ContentOptions ContentReading(int threads, ProgressView& progress, Poll& poll,
                              const std::string& phase, const TwinRequest& request) {
  ContentOptions options;
  options.threads = threads >= 1 ? threads : 4;
  options.beforeRead = request.beforeContentRead;
  options.tick = [&progress, &poll, phase](std::uint64_t read, std::uint64_t planned) {
    progress.setProgressMaximum(ClampToBar(planned >> 20));
    progress.setProgressPosition(ClampToBar(read >> 20));
    if (progress.showsLabel2Now())
      progress.setLabel2(phase + ", přečteno " + FormatSize(static_cast<std::int64_t>(read)));
    return !poll.now();
  };
  return options;
}

}  // namespace

TwinResult StartDuplicates(platform::Platform& platform, const core::Settings& settings,
                           const TwinRequest& request, ProgressView& progress,
                           bool& abortRequested) {
  TwinResult result;
  const bool pumpAtPolls = !settings.optimizeForSpeed;
  TwinRules rules;
  rules.caseSensitive = settings.twinsCaseSensitive;
  rules.sameDriveOnly = !settings.twinsOnDifferentDrives;
  rules.checkLength = settings.twinsCheckLength;
  rules.checkDate = settings.twinsCheckDate;
  // Equal bytes need equal lengths: content groups start from the length's groups.
  const bool checkContent = settings.twinsCheckContent;
  const bool anyName = checkContent && settings.twinsAnyName;
  const int phases = (anyName ? 0 : 1) + (rules.checkLength ? 1 : 0) + (rules.checkDate ? 1 : 0) +
                     (checkContent ? 1 : 0);
  if (checkContent) rules.checkLength = true;
  int phase = 1;
  abortRequested = false;
  Poll poll(platform.pump, pumpAtPolls, abortRequested);

  auto aborted = [&] {
    progress.hideBox();
    result = {};
    result.outcome = TwinOutcome::Aborted;
    return result;
  };
  auto nothingFound = [&] {
    progress.hideBox();
    platform.boxes.messageBox(kOwner,
                              WithUnreadableFolders("Nebyly nalezeny žádné soubory...",
                                                    progress.counts.foldersUnreadable),
                              "Informace...", platform::MB_OK | platform::MB_ICONINFORMATION);
    result = {};
    result.outcome = TwinOutcome::NothingFound;
    return result;
  };

  ShowWalkProgress(progress, "ZodeRarodev - dvojníci...");

  // The walk: one record per file, each directory read once. The tree is shared with the
  // rows, which find their folders again through it.
  auto tree = std::make_shared<DirList>();
  DirList& dirs = *tree;
  TwinFiles files;
  TwinCollector collector(files, platform.pump, pumpAtPolls);
  WalkOptions walk = SearchWalkOptions(platform, settings, abortRequested, progress);
  walk.visitor = &collector;
  int walkReaders = 0;
  walk.readersStarted = &walkReaders;
  WalkSearchRoots(DrivePathMap(platform.drives), request.folder, request.driveLetters, dirs, walk,
                  [&](char letter) { collector.drive = letter; });
  if (abortRequested) return aborted();

  progress.setLabel1("Načítám soubory, hledám dvojníky");
  progress.setLabel2Visible(true);
  progress.setProgressVisible(true);
  progress.setProgressMaximum(ClampToBar(dirs.size() > 0 ? dirs.size() - 1 : 0));
  progress.setAbortEnabled(true);
  for (std::uint32_t i = 0; i < dirs.size(); ++i) {
    progress.setProgressPosition(ClampToBar(i));
    ShowPassDirectory(progress, dirs, i);
    if (poll.now()) return aborted();
  }

  // One sort of the compact records.
  progress.setLabel1("Zpracovávám nalzené soubory...");
  progress.setLabel2Visible(false);
  const int lastEntry = ClampToBar(files.size() > 0 ? files.size() - 1 : 0);
  progress.setProgressMaximum(lastEntry);
  progress.setProgressPosition(0);
  if (!anyName) {
    KeepSharedNames(files);
    SortTwins(files, rules.caseSensitive);
  }
  progress.setProgressPosition(lastEntry);
  if (poll.now()) return aborted();

  // Name phase: runs of equal names, put in directory order, split by drive when asked.
  progress.setLabel1("Vybírám dvojníky...");
  progress.setLabel2Visible(true);
  progress.setLabel2(phaseText(phase, phases));
  progress.setProgressPosition(0);
  std::size_t step = 0;
  // Names that do not count: every file is a candidate, in one run.
  std::vector<TwinRun> runs;
  if (anyName && files.size() >= 2)
    runs.push_back({0, files.size()});
  else if (!anyName)
    runs = NameRuns(files, rules.caseSensitive, [&] {
      step += 0x1000;
      progress.setProgressPosition(ClampToBar(step));
      return poll.now();
    });
  if (abortRequested) return aborted();
  const std::vector<std::uint32_t> rank = rankDirectories(dirs, files, runs);
  for (const TwinRun& run : runs) OrderRunByDirectory(files, run, rank);
  if (rules.sameDriveOnly) runs = SplitByDrive(files, runs);
  progress.setProgressPosition(lastEntry);
  if (runs.empty()) return nothingFound();
  if (!anyName) KeepRuns(files, runs);  // with any name, every record stays a candidate

  // Length and date phases: the facts of the candidates, read once, then the groups.
  if (anyName) --phase;
  if (settings.twinsCheckLength || rules.checkDate) progress.setLabel2(phaseText(++phase, phases));
  std::size_t candidates = 0;
  for (const TwinRun& run : runs) candidates += run.end - run.begin;
  progress.setProgressMaximum(ClampToBar(candidates));
  progress.setProgressPosition(0);
  // As many readers as the walk may have: on a disk that answers many requests at once,
  // facts not yet in memory come in as much faster as the folders did.
  std::vector<std::string> rootPaths;
  for (std::uint32_t d = 0; d < dirs.size(); ++d)
    if (dirs.isRoot(d)) rootPaths.emplace_back(dirs.name(d));
  const int readers = ChooseWalkThreads(walk, rootPaths);
  // A count chosen from the storage: as many fact readers as the walk ended with (it grew
  // them where the disk was read, so a warm tree keeps no idle readers); an explicit count
  // is kept.
  const bool chosen = !(walk.threads >= 1 && walk.threads <= 64);
  WatchedReading reading;
  reading.deadline = walk.callDeadline;
  reading.hungBefore = HungDevicesOf(dirs, *walk.hung);
  std::vector<std::uint64_t> hung;
  TwinFacts facts = readFacts(tree, files, runs, chosen ? walkReaders : readers, rules.checkDate,
                              reading, hung, [&](std::size_t k) {
                                progress.setProgressPosition(ClampToBar(k));
                                return !poll.now();
                              });
  if (abortRequested) return aborted();
  if (!hung.empty())
    CountHungFolders(dirs, files, LeftWithoutFacts(runs, facts), hung, *walk.hung,
                     progress.counts.foldersUnreadable);
  dropRepeatedEntries(dirs, files, runs, facts);
  if (settings.twinsCheckLength && rules.checkDate) progress.setLabel2(phaseText(++phase, phases));
  TwinGroupList groups = GroupRuns(runs, facts, rules);
  progress.setProgressPosition(ClampToBar(candidates));
  if (checkContent && !groups.empty()) {
    progress.setLabel1("Porovnávám obsah souborů...");
    progress.setLabel2(phaseText(phases, phases));
    ContentOptions reading =
        ContentReading(walk.threads, progress, poll, phaseText(phases, phases), request);
    reading.callDeadline = walk.callDeadline;
    reading.hungDevices = hung;
    ContentSplit split = SplitByContent(dirs, files, facts, groups, reading);
    if (split.aborted) return aborted();
    CountHungFolders(dirs, files, split.unanswered, NewlyHung(split.hungDevices, hung), *walk.hung,
                     progress.counts.foldersUnreadable);
    for (std::uint32_t record : split.changed) {
      std::string path = dirs.path(files.records[record].dir);
      path += files.name(files.records[record]);
      result.changedWhileRead.push_back(std::move(path));
    }
    groups = std::move(split.groups);
  }
  if (groups.empty()) {
    std::vector<std::string> changed = std::move(result.changedWhileRead);
    nothingFound();
    result.changedWhileRead = std::move(changed);
    return result;
  }

  // The rows, group after group: the rows read with the facts, put in that order in place
  // (the others after them, then cut off), so the table needs no second copy of them. They
  // keep the records' name references: the name store, by now the candidates' names only,
  // becomes the table's name buffer in one copy. Names and folders are shown as found, case
  // kept: twins differ in it.
  FoundFileTable& table = result.table;
  table.texts->keepCase = true;
  table.addTree(tree);  // the first tree: the rows say 0
  {
    std::vector<std::uint32_t> order = groups.members;
    std::vector<bool> member(facts.rows.size(), false);
    for (std::uint32_t i : order) member[i] = true;
    for (std::uint32_t i = 0; i < facts.rows.size(); ++i)
      if (!member[i]) order.push_back(i);
    ReorderRows(facts.rows, order);
  }
  facts.rows.resize(groups.members.size());
  table.rows.swap(facts.rows);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t m = groups.begin(g); m < groups.end(g); ++m) {
      FoundFile& row = table.rows[m];
      row.group = static_cast<int>(g + 1);
      table.TotalSize += static_cast<long double>(row.size);
    }
  }
  table.texts->names = files.copyNames();
  progress.hideBox();
  result.outcome = TwinOutcome::Found;
  return result;
}

TwinStartCheck CheckTwinsStart(platform::MessageBoxes& boxes, bool anyDriveSelected,
                               const core::Settings& settings) {
  if (!anyDriveSelected) {
    boxes.messageBox(kOwner,
                     "Nejsou vybrány žádné jednotky. Vyberte jednotky, na kterých chcete "
                     "vyhledávat dvojníky a opakujte volbu.",
                     "Chyba", platform::MB_OK | platform::MB_ICONSTOP);
    return TwinStartCheck::NoDriveSelected;
  }
  if (!settings.twinsCheckLength && !settings.twinsCheckDate && !settings.twinsCaseSensitive &&
      !settings.twinsCheckContent) {
    const int answer = boxes.messageBox(
        kOwner,
        "Pravděpodobnost, že se na discích nalézají dva soubory se stejným jménem, aniž by se "
        "jednalo o identické kopie je vysoká.\r\n"
        "Jelikož jste vybrali rozlišování dvojníků pouze podle jména, je velice pravděpodobné, "
        "že budou takto nalezeny soubory, které budou shodné ve jméně, ale nikoliv svým "
        "obsahem.\r\n\n"
        "Přejete si i přes to pokračovat ?",
        "Potvrzení", platform::MB_YESNO | platform::MB_ICONQUESTION);
    if (answer != platform::IDYES) return TwinStartCheck::Declined;
  }
  return TwinStartCheck::Ok;
}

}  // namespace cleaner
