#include "cleaner/StandardClean.h"

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/DrivePathMap.h"
#include "cleaner/FileFacts.h"
#include "cleaner/KeepList.h"
#include "cleaner/ListedFile.h"
#include "cleaner/MaskList.h"
#include "cleaner/ProtectedFolders.h"
#include "cleaner/SearchRoots.h"
#include "cleaner/TempDir.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/WatchedThread.h"
#include "platform/AsciiCase.h"
#include "platform/RecycleBins.h"

namespace cleaner {
namespace {

const char* const kOwner = "TDiskClean";

std::string resolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&free)> r(realpath(path.c_str(), nullptr), &free);
  return r ? std::string(r.get()) : std::string();
}

std::string parentOf(const std::string& realPath) {
  std::size_t slash = realPath.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : realPath.substr(0, slash);
}

std::string nameOf(const std::string& realPath) { return realPath.substr(realPath.rfind('/') + 1); }

std::string homeDirectoryOf(const DiskCleanRequest& request) {
  if (!request.homeDirectory.empty()) return request.homeDirectory;
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// A directory-group entry names a directory only as an absolute drive-letter path ending in
// "\"; anything else ("{Not defined}", "\" alone, a text without the final "\") finds
// nothing rather than standing for some other directory.
bool namesDirectory(const std::string& entry) {
  return entry.size() >= 3 &&
         ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z')) &&
         entry[1] == ':' && entry[2] == '\\' && entry.back() == '\\';
}

// A recycle bin is emptied only when it is this user's own directory, not a symbolic link,
// and - for the bins at a drive's root, whose names anyone who may write to that root can
// take - reached from the root without passing a link (`expectedReal`, empty for none).
// Otherwise a planted ".Trash-<uid>" link would make a folder of the user's own look like
// junk. A bin in the shared ".Trash" folder (`inSharedFolder`) also needs that folder to be
// a real folder of root's or the user's with the sticky bit, as a move to the trash does: in
// any other, someone else may rename a folder of the user's in as the bin. Returns the bin's
// identity, which the walk checks again when it opens the bin.
std::optional<FileIdentity> ownRecycleBin(const std::string& native,
                                          const std::string& expectedReal, uid_t me,
                                          bool inSharedFolder) {
  struct stat st;
  if (lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me)
    return std::nullopt;
  if (!expectedReal.empty() && resolvedPath(native) != expectedReal) return std::nullopt;
  struct stat shared;
  if (inSharedFolder &&
      (lstat(parentOf(native).c_str(), &shared) != 0 || !S_ISDIR(shared.st_mode) ||
       (shared.st_mode & S_ISVTX) == 0 || (shared.st_uid != 0 && shared.st_uid != me)))
    return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// One found file after merging every listing of it.
struct Candidate {
  std::string realPath;
  const std::shared_ptr<DirList>* list;  // the list `file` was listed from
  const ListedFile* file;                // a listing with the size and date (an include hit)
  int include;
  int negative;
};

// Keeps the window alive during the list clean-up without a pump call per entry.
class ChunkedPoll {
 public:
  ChunkedPoll(platform::MessagePump& pump, bool enabled) : pump_(pump), enabled_(enabled) {}
  void tick() {
    if (enabled_ && ++count_ % 4096 == 0) pump_.processMessages();
  }

 private:
  platform::MessagePump& pump_;
  bool enabled_;
  std::size_t count_ = 0;
};

// What one standard clean carries from step to step.
struct CleanRun {
  platform::Platform& platform;
  const core::Settings& settings;
  const DiskCleanRequest& request;
  ProgressView& progress;
  bool& abortRequested;
  DrivePathMap map;
  uid_t me = geteuid();
  bool pumpAtPolls = true;
  std::time_t now = 0;
  // The keep list, opened once for all the walks of this search, and the mounts they found
  // hung.
  std::shared_ptr<const KeepList> keep;
  std::shared_ptr<HungMounts> hung = std::make_shared<HungMounts>();

  // The searched drives or folder, and the files the masks found there.
  std::shared_ptr<DirList> dirsTree = std::make_shared<DirList>();
  std::vector<ListedFile> listed;
  // The directories to empty, the identities the recycle bins among them must keep, and
  // every file the user owns below them.
  std::vector<std::string> tempDirList;
  std::vector<std::pair<std::string, FileIdentity>> binIdentities;
  std::shared_ptr<DirList> tempDirsTree = std::make_shared<DirList>();
  std::vector<ListedFile> emptied;

  CleanRun(platform::Platform& p, const core::Settings& s, const DiskCleanRequest& r,
           ProgressView& v, bool& abort)
      : platform(p), settings(s), request(r), progress(v), abortRequested(abort), map(p.drives) {
    pumpAtPolls = !settings.optimizeForSpeed;
    now = request.now ? request.now : std::time(nullptr);
  }

  void collect(const std::string& drivePath, DirList& into, const WalkOptions& options) {
    if (auto native = map.toNative(drivePath))
      CollectDirectories(drivePath, *native, into, options);
  }
};

// Runs `ask` (calls that may wait on the mount of `native`) on a thread of its own under the
// search's deadline while messages are pumped. False when it did not answer in time: the
// path is then marked hung, so the rest of the search leaves it alone. `ask` must hold what
// it touches by value or shared ownership: a thread that misses is left behind.
bool askAway(CleanRun& run, const std::string& native, std::function<void()> ask) {
  if (WatchedThread(run.platform.mountCallDeadline).run(std::move(ask), [&run] {
        run.platform.pump.processMessages();
      }))
    return true;
  run.hung->markRoot(native);
  return false;
}

// resolvedPath of `native` under askAway; empty when it cannot be resolved or did not answer.
std::string resolvedAway(CleanRun& run, const std::string& native) {
  if (native.empty() || run.hung->holds(native)) return {};
  const auto real = std::make_shared<std::string>();
  if (!askAway(run, native, [native, real] { *real = resolvedPath(native); })) return {};
  return *real;
}

// The progress box comes up for the walk, captioned after what is searched. The walk also
// tests the masks as it goes, so the user may abort it, not only the pass over the
// directories that follows.
void showWalkProgress(CleanRun& run) {
  run.abortRequested = false;
  ShowWalkProgress(run.progress, run.request.customFolder.empty()
                                     ? "ZodeRarodev (standard)..."
                                     : "ZodeRarodev (vlastní adresář)...");
}

// The masks of the checked groups, in group order, and the request's extra masks.
MaskSet checkedMasks(const core::Settings& settings, const DiskCleanRequest& request) {
  std::vector<std::string> includeMasks, negativeMasks;
  for (std::size_t g = 0; g < settings.cleanGroups.size(); ++g) {
    if (!settings.groupChecked[g + 1]) continue;
    SplitMaskList(settings.cleanGroups[g].IncludeMasks, includeMasks);
    SplitMaskList(settings.cleanGroups[g].NegativeMasks, negativeMasks);
  }
  SplitMaskList(request.extraIncludeMasks, includeMasks);
  SplitMaskList(request.extraNegativeMasks, negativeMasks);
  return MaskSet(includeMasks, negativeMasks);
}

// Walks the one folder or the selected drives. Each directory is read once: the walk tests
// every mask against the names while it has the directory open and keeps only the files
// found, so the pass over the directories below does not read them again.
void walkSearchedDirectories(CleanRun& run, const MaskSet& masks) {
  WalkOptions searchWalk =
      SearchWalkOptions(run.platform, run.settings, run.abortRequested, run.progress);
  if (!masks.empty()) {
    searchWalk.listMasks = &masks;
    searchWalk.listed = &run.listed;
  }
  run.keep = searchWalk.keep;
  run.hung = searchWalk.hung;
  WalkSearchRoots(run.map, run.request.customFolder, run.request.driveLetters, *run.dirsTree,
                  searchWalk);
}

// The recycle bins of the selected drives that pass the ownership rules; a bin that is
// missing or fails them is left out: it would find nothing or find what is not junk.
void addRecycleBins(CleanRun& run) {
  const std::string home = homeDirectoryOf(run.request);
  auto addBin = [&run](const std::string& drivePath, const std::string& expectedReal,
                       bool inSharedFolder) {
    const auto native = run.map.toNative(drivePath);
    if (!native || run.hung->holds(*native)) return;
    const auto bin = std::make_shared<std::optional<FileIdentity>>();
    if (!askAway(run, *native, [native = *native, expectedReal, me = run.me, inSharedFolder, bin] {
          *bin = ownRecycleBin(native, expectedReal, me, inSharedFolder);
        }))
      return;
    if (auto identity = *bin) {
      run.tempDirList.push_back(drivePath);
      run.binIdentities.emplace_back(drivePath, *identity);
    }
  };
  for (char letter : run.request.driveLetters) {
    letter = platform::UpperAsciiLetter(letter);
    // A drive whose search found it hung is not asked again.
    if (run.map.root(letter).empty() || run.hung->holds(run.map.root(letter))) continue;
    const std::string root = std::string(1, letter) + ":\\";
    const std::string realRoot = resolvedAway(run, run.map.root(letter));
    if (!realRoot.empty()) {
      for (std::string bin : platform::DriveRecycleBins(run.me)) {
        const std::string real = JoinNative(realRoot, bin);
        const bool inSharedFolder = bin.find('/') != std::string::npos;  // ".Trash/<uid>"
        std::replace(bin.begin(), bin.end(), '/', '\\');
        addBin(root + bin + "\\", real, inSharedFolder);
      }
    }
    if (!home.empty() && run.map.driveOf(home) == letter)
      if (auto trash = run.map.toDrivePath(platform::HomeRecycleBin(home)))
        addBin(*trash, {}, false);
  }
}

// The directory group's directories: "Other Dirs", the temporary directory, the recycle bins.
void listDirectoriesToEmpty(CleanRun& run) {
  const core::Settings& settings = run.settings;
  if (!settings.groupChecked[0]) return;
  if (settings.cleanUpOthers) {
    // The settings save gives a non-empty text its final "\"; do the same here so the
    // last entry names a directory even when the caller did not save first.
    std::string others = settings.otherDirs;
    if (!others.empty() && others.back() != '\\') others += '\\';
    SplitMaskList(others, run.tempDirList);
  }
  if (settings.cleanUpWinTempDir) run.tempDirList.push_back(run.request.tempDir);
  if (settings.cleanUpRecycled) addRecycleBins(run);
}

// Every directory in turn, its files already listed by the walk, with the progress bar; the
// user may abort after each directory. Returns false when aborted.
bool passOverDirectories(CleanRun& run) {
  ProgressView& progress = run.progress;
  const DirList& dirs = *run.dirsTree;
  ShowPassProgress(progress, "Hledám soubory, moment...", dirs.size());
  for (std::uint32_t i = 0; i < dirs.size(); ++i) {
    if (run.pumpAtPolls) run.platform.pump.processMessages();
    progress.setProgressPosition(ClampToBar(i));
    ShowPassDirectory(progress, dirs, i, /*lowerCase=*/true);
    if (run.abortRequested) return false;
  }
  return true;
}

// Whether the file `f` changed more recently than "Minimum Age Hours" before the search.
bool tooYoung(const CleanRun& run, const ListedFile& f) {
  const int hours = run.settings.minimumAgeHours;
  if (hours <= 0 || f.includeHits == 0) return false;
  const std::time_t limit = run.now - static_cast<std::time_t>(hours) * 3600;
  return std::max(f.modified, f.changed) > limit;
}

// Takes out of `files` from `first` on the files that are too young and, with `inUse`, those
// a running process holds open.
void leaveOutGuarded(const CleanRun& run, std::vector<ListedFile>& files, std::size_t first,
                     const std::vector<platform::OpenFileId>* inUse) {
  auto guarded = [&](const ListedFile& f) {
    if (tooYoung(run, f)) return true;
    return inUse && f.includeHits > 0 &&
           std::binary_search(inUse->begin(), inUse->end(),
                              platform::OpenFileId{f.identity.device, f.identity.inode});
  };
  files.erase(
      std::remove_if(files.begin() + static_cast<std::ptrdiff_t>(first), files.end(), guarded),
      files.end());
}

// After the walk of a protected folder to empty: asks whether its files (from `first` on in
// run.emptied) are to be shown for emptying.
bool confirmProtectedFolder(CleanRun& run, const std::string& folder, std::size_t first) {
  std::uint64_t files = 0, bytes = 0;
  for (std::size_t i = first; i < run.emptied.size(); ++i) {
    ++files;
    bytes += static_cast<std::uint64_t>(std::max<std::int64_t>(run.emptied[i].size, 0));
  }
  return run.platform.boxes.messageBox(
             kOwner, ProtectedFolderQuestion(folder, files, bytes), "Potvrzení",
             platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
         platform::IDYES;
}

// The walk of a folder to empty: every file the user owns, only the user's own subfolders,
// the root reached under the link rule, the keep list left out.
WalkOptions ownWalkOptions(CleanRun& run, const MaskSet& everyFile) {
  WalkOptions ownWalk;
  ownWalk.pump = &run.platform.pump;
  ownWalk.threads = run.settings.searchThreads;
  ownWalk.readers = run.platform.readers;
  ownWalk.trustedRoot = true;
  ownWalk.ownedOnly = true;
  ownWalk.owner = run.me;
  ownWalk.listMasks = &everyFile;
  ownWalk.listed = &run.emptied;
  ownWalk.unreadableFolders = &run.progress.counts.foldersUnreadable;
  ownWalk.keep = run.keep;
  ownWalk.hung = run.hung;
  ownWalk.callDeadline = run.platform.mountCallDeadline;
  return ownWalk;
}

// The subfolders below the folders to empty that go once they are empty: neither a folder to
// empty itself, nor a service's private folder directly below one of the temporary folders
// `tempReals` (real paths), nor one in the DirList ranges [first, end) of `refused`
// (protected folders the user kept).
void addSubDirsToRemove(const CleanRun& run, const std::vector<std::string>& tempReals,
                        const std::vector<std::pair<std::size_t, std::size_t>>& refused,
                        std::vector<SubDirToRemove>& subDirsToRemove) {
  for (std::size_t i = 0; i < run.tempDirsTree->size(); ++i) {
    if (std::any_of(refused.begin(), refused.end(),
                    [i](const auto& r) { return i >= r.first && i < r.second; }))
      continue;
    const DirListEntry d = (*run.tempDirsTree)[i];
    const bool isRoot =
        std::find(run.tempDirList.begin(), run.tempDirList.end(), d.path) != run.tempDirList.end();
    const bool isProtected =
        std::find(tempReals.begin(), tempReals.end(), parentOf(d.realPath)) != tempReals.end() &&
        IsProtectedTempChild(nameOf(d.realPath));
    if (!isRoot && !isProtected)
      subDirsToRemove.push_back({d.realPath, d.identity.device, d.identity.inode});
  }
}

// The temporary folder as a native path (as TempFolderNative says, through this search's
// map); empty when TempDir is some other text, which names no folder.
std::string temporaryFolder(const CleanRun& run) {
  const std::string& tempDir = run.request.tempDir;
  if (tempDir == kTempDirNotDefined) return TempFolderNative(run.platform, tempDir);
  return namesDirectory(tempDir) ? run.map.toNative(tempDir).value_or("") : std::string();
}

// Every file the user owns below the directories to empty, but those held open by a running
// process and those too young; no progress and no abort here. A protected folder is asked
// about after its walk. The subdirectories met there become the ones to remove once they are
// empty.
void walkDirectoriesToEmpty(CleanRun& run, std::vector<SubDirToRemove>& subDirsToRemove) {
  const MaskSet everyFile({"*.*"}, {});
  const WalkOptions ownWalk = ownWalkOptions(run, everyFile);
  std::vector<platform::OpenFileId> inUse;
  if (run.settings.skipFilesInUse && !run.tempDirList.empty())
    inUse = run.platform.openFiles.heldOpen(run.me, run.me == 0);
  std::optional<ProtectedFolders> guarded;  // read once, when the first folder needs it
  FolderReading reading;
  reading.deadline = run.platform.mountCallDeadline;
  reading.whileWaiting = [&run] { run.platform.pump.processMessages(); };
  reading.hung = run.hung.get();
  reading.beforeOpen = run.request.beforeProtectedFolderRead;
  std::vector<std::pair<std::size_t, std::size_t>> refused;
  // Folders on a mount found hung are not asked again, not even to resolve their paths.
  const auto onHungMount = [&run](const std::string& drivePath) {
    const auto native = run.map.toNative(drivePath);
    return native && run.hung->holds(*native);
  };
  const std::string tempReal = resolvedAway(run, temporaryFolder(run));
  // The temporary folder and the machine's shared ones, whose private folders stay shut.
  std::vector<std::string> tempReals;
  if (!tempReal.empty()) tempReals.push_back(tempReal);
  for (const std::string& shared : run.request.sharedTempFolders)
    if (std::string real = resolvedAway(run, shared); !real.empty()) tempReals.push_back(real);
  for (const auto& entry : run.tempDirList) {
    if (!namesDirectory(entry)) continue;
    if (onHungMount(entry)) {
      ++run.progress.counts.foldersUnreadable;
      continue;
    }
    WalkOptions entryWalk = ownWalk;
    for (const auto& [bin, identity] : run.binIdentities)
      if (bin == entry) entryWalk.rootIdentity = &identity;
    // The temporary directory, also when "Other Dirs" names it.
    const std::string entryReal =
        tempReals.empty() ? std::string() : resolvedAway(run, run.map.toNative(entry).value_or(""));
    const bool isTemp = !tempReal.empty() && entryReal == tempReal;
    const bool sharedTemp = !entryReal.empty() && std::find(tempReals.begin(), tempReals.end(),
                                                            entryReal) != tempReals.end();
    if (onHungMount(entry)) {  // it did not answer just now
      ++run.progress.counts.foldersUnreadable;
      continue;
    }
    if (sharedTemp) entryWalk.skipBelowRoot = IsProtectedTempChild;
    const std::size_t firstDir = run.tempDirsTree->size(), firstFile = run.emptied.size();
    run.collect(entry, *run.tempDirsTree, entryWalk);
    leaveOutGuarded(run, run.emptied, firstFile, run.settings.skipFilesInUse ? &inUse : nullptr);
    // Recycle bins are not asked about; a folder that added nothing has nothing to ask.
    if (entryWalk.rootIdentity || firstDir == run.tempDirsTree->size()) continue;
    if (!guarded) guarded.emplace(run.platform, homeDirectoryOf(run.request), reading);
    const Protection protection = guarded->of((*run.tempDirsTree)[firstDir].identity, isTemp);
    // A folder that may be a protected one that did not answer is left alone, unasked, as a
    // folder of a hung mount is.
    if (protection == Protection::Unknown) ++run.progress.counts.foldersUnreadable;
    if (protection == Protection::Unknown ||
        (protection == Protection::Protected && !confirmProtectedFolder(run, entry, firstFile))) {
      run.emptied.resize(firstFile);
      refused.emplace_back(firstDir, run.tempDirsTree->size());
    }
  }
  addSubDirsToRemove(run, tempReals, refused, subDirsToRemove);
}

// Merges the listings of each file (by its real path: names differing only in case are
// different files here). Each negative hit takes away one include hit; the size and date
// come from a listing where an include mask matched.
std::vector<Candidate> mergeListings(CleanRun& run, ChunkedPoll& poll) {
  std::vector<Candidate> candidates;
  candidates.reserve(run.listed.size() + run.emptied.size());
  std::size_t negativeEntries = 0;
  for (const auto* source : {&run.listed, &run.emptied}) {
    const std::shared_ptr<DirList>& from = source == &run.listed ? run.dirsTree : run.tempDirsTree;
    for (const ListedFile& f : *source) {
      candidates.push_back(
          {JoinNative(from->realPath(f.dir), f.name), &from, &f, f.includeHits, f.negativeHits});
      negativeEntries += static_cast<std::size_t>(f.negativeHits);
    }
  }
  run.progress.setProgressMaximum(ClampToBar(negativeEntries));
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.realPath < b.realPath; });
  std::vector<Candidate> merged;
  for (auto& c : candidates) {
    poll.tick();
    if (!merged.empty() && merged.back().realPath == c.realPath) {
      Candidate& m = merged.back();
      if (m.file->includeHits == 0 && c.file->includeHits > 0) m.file = c.file, m.list = c.list;
      m.include += c.include;
      m.negative += c.negative;
    } else {
      merged.push_back(std::move(c));
    }
  }
  run.progress.setProgressPosition(ClampToBar(negativeEntries));
  return merged;
}

// The files left more than zero times, once each, in the order of their lower-cased paths
// (ties by real path), with the total of their sizes.
FoundFileTable sortedRows(CleanRun& run, const std::vector<Candidate>& merged, ChunkedPoll& poll) {
  std::size_t foundEntries = 0;
  for (const auto& m : merged)
    if (m.include > m.negative) foundEntries += static_cast<std::size_t>(m.include - m.negative);
  run.progress.setLabel2("Odstranění duplicitních záznamů...");
  run.progress.setProgressMaximum(ClampToBar(foundEntries));

  FoundFileTable table;
  const std::uint8_t searchedTree = table.addTree(run.dirsTree);
  const std::uint8_t emptiedTree = table.addTree(run.tempDirsTree);
  struct Row {
    std::string key;  // the shown path: lower-cased folder and name
    FoundFile file;
  };
  std::vector<Row> rows;
  for (const auto& m : merged) {
    poll.tick();
    if (m.include <= m.negative) continue;
    const ListedFile& listedFile = *m.file;
    FoundFile f = table.makeRow(
        m.list == &run.dirsTree ? searchedTree : emptiedTree, listedFile.dir, listedFile.name,
        EntryFacts{listedFile.identity, listedFile.type, listedFile.size, listedFile.modified});
    rows.push_back({DisplayPath(table, f), f});
  }
  std::sort(rows.begin(), rows.end(), [&table](const Row& a, const Row& b) {
    if (a.key != b.key) return a.key < b.key;
    return NativePath(table, a.file) < NativePath(table, b.file);
  });
  run.progress.setProgressPosition(ClampToBar(foundEntries));

  table.rows.reserve(rows.size());
  for (auto& r : rows) {
    table.TotalSize += static_cast<long double>(r.file.size);
    table.rows.push_back(r.file);
  }
  return table;
}

DiskCleanResult aborted(CleanRun& run) {
  run.progress.hideBox();
  DiskCleanResult result;
  result.outcome = DiskCleanOutcome::Aborted;
  return result;
}

}  // namespace

DiskCleanResult PerformDiskClean(platform::Platform& platform, const core::Settings& settings,
                                 const DiskCleanRequest& request, ProgressView& progress,
                                 bool& abortRequested) {
  CleanRun run(platform, settings, request, progress, abortRequested);
  showWalkProgress(run);
  const MaskSet masks = checkedMasks(settings, request);
  walkSearchedDirectories(run, masks);
  if (abortRequested) return aborted(run);
  listDirectoriesToEmpty(run);
  if (!passOverDirectories(run)) return aborted(run);

  DiskCleanResult result;
  leaveOutGuarded(run, run.listed, 0, nullptr);
  walkDirectoriesToEmpty(run, result.SubDirsToRemove);

  progress.setAbortEnabled(false);
  progress.setLabel1("Probíhá úprava získaného seznamu...");
  progress.setLabel2("Odstranění nechtěných souborů...");
  ChunkedPoll poll(platform.pump, run.pumpAtPolls);
  result.table = sortedRows(run, mergeListings(run, poll), poll);
  progress.hideBox();

  std::sort(
      result.SubDirsToRemove.begin(), result.SubDirsToRemove.end(),
      [](const SubDirToRemove& a, const SubDirToRemove& b) { return a.realPath < b.realPath; });
  if (request.removeEmptyFolders) {
    SubDirWait wait;
    wait.deadline = platform.mountCallDeadline;
    wait.whileWaiting = [&platform] { platform.pump.processMessages(); };
    wait.hung = run.hung.get();
    RemoveEmptySubDirs(result.SubDirsToRemove, wait);
  }

  result.unreadableFolders = progress.counts.foldersUnreadable;
  if (result.table.rows.empty()) {
    std::string text =
        WithUnreadableFolders("Nebyly nalezeny žádné soubory...", result.unreadableFolders);
    if (run.keep && !run.keep->missing.empty())
      text += "\n" + KeepMissingCountText(run.keep->missing.size());
    platform.boxes.messageBox(kOwner, text, "Informace...",
                              platform::MB_OK | platform::MB_ICONINFORMATION);
    result.outcome = DiskCleanOutcome::NothingFound;
  } else {
    result.outcome = DiskCleanOutcome::Found;
  }
  return result;
}

CleanStartCheck CheckCleanStart(platform::MessageBoxes& boxes, bool anyDriveSelected,
                                const core::Settings& settings) {
  if (!anyDriveSelected) {
    boxes.messageBox(kOwner, "Nejsou vybrané žádné jednotky...", "Chyba",
                     platform::MB_OK | platform::MB_ICONSTOP);
    return CleanStartCheck::NoDriveSelected;
  }
  if (std::none_of(settings.groupChecked.begin(), settings.groupChecked.end(),
                   [](bool checked) { return checked; })) {
    boxes.messageBox(kOwner, "Nejsou vybrané žádné typy souborů pro vyhledávání", "Chyba",
                     platform::MB_OK | platform::MB_ICONSTOP);
    return CleanStartCheck::NoGroupChecked;
  }
  return CleanStartCheck::Ok;
}

std::optional<std::string> CheckCustomFolder(platform::Platform& platform,
                                             const std::string& chosenNativePath) {
  // The folder as the search will open it: another user's link on the way is refused here
  // already, not only by the walk.
  // Asked on a thread of its own: a folder on a mount that stopped answering is "not
  // available" once the deadline has passed, and the window goes on answering meanwhile.
  const auto opened = std::make_shared<bool>(false);
  if (!chosenNativePath.empty() && chosenNativePath[0] == '/' &&
      WatchedThread(platform.mountCallDeadline)
          .run(
              [chosenNativePath, opened] {
                *opened =
                    OpenTrustedDirectory(chosenNativePath, {geteuid(), false, false, false}).ok();
              },
              [&platform] { platform.pump.processMessages(); }) &&
      *opened) {
    DrivePathMap map(platform.drives);
    if (auto drivePath = map.toDrivePath(chosenNativePath)) return drivePath;
  }
  platform.boxes.messageBox(kOwner,
                            "Vybraný adresář/síťové zařízení není k dispozici nebo nebyla "
                            "vybrána správně sdílená síťová položka.",
                            "Chyba při výběru umístění", platform::MB_OK | platform::MB_ICONSTOP);
  return std::nullopt;
}

}  // namespace cleaner
