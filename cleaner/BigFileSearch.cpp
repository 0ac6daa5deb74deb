#include "cleaner/BigFileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/FoundRowCollector.h"
#include "cleaner/HugeFileOrder.h"
#include "cleaner/LinkTarget.h"
#include "cleaner/SearchRoots.h"
#include "core/SizeTexts.h"

namespace cleaner {
namespace {

const char* const kOwner = "TDiskClean";

// Sees every entry of the walk and keeps what the style asks for as compact rows, in the
// order found (style 1: in the slots of the N largest).
class BigFileCollector final : public WalkVisitor {
 public:
  BigFileCollector(const BigFileRequest& request, std::shared_ptr<const DirList> tree)
      : request_(request), largest_(request.style == 1 ? request.largestCount : 0) {
    tree_ = kept.addTree(std::move(tree));
  }

  // On the walk's workers: reads the entry and already leaves out what styles 0 and 2 would
  // not keep, so only candidates wait to be handed on. Style 1 needs every size, in order.
  bool examine(int fd, const char* name, unsigned char type, EntryFacts& facts) const override {
    if (!ReadBigFileEntry(fd, name, type, facts)) return false;
    switch (request_.style) {
      case 0:
        return facts.size > request_.aboveBytes;
      case 1:
        return request_.largestCount > 0;
      case 2:
        return facts.size / 1024 > request_.floorKB;
      default:
        return false;
    }
  }

  void file(std::uint32_t dir, const char* name, unsigned char, const EntryFacts& facts) override {
    offer(dir, name, facts);
  }

  FoundRowCollector kept;

 private:
  void offer(std::uint32_t dir, const char* name, const EntryFacts& facts) {
    switch (request_.style) {
      case 0:
        if (facts.size > request_.aboveBytes) kept.add(tree_, dir, name, facts);
        return;
      case 1: {
        const std::size_t slot = largest_.offer(facts.size);
        if (slot == LargestFiles::kNotKept) return;
        if (slot == kept.size())
          kept.add(tree_, dir, name, facts);
        else
          kept.replace(slot, tree_, dir, name, facts);
        return;
      }
      case 2:
        if (facts.size / 1024 > request_.floorKB) kept.add(tree_, dir, name, facts);
        return;
      default:
        return;
    }
  }

  const BigFileRequest& request_;
  LargestFiles largest_;
  std::uint8_t tree_ = 0;
};

std::string phaseText(const BigFileRequest& request) {
  switch (request.style) {
    case 0:
      return "Hledám soubory větší jak " + ThresholdText(request.aboveBytes) + " MB...";
    case 1: {
      std::string count = std::to_string(request.largestCount);
      core::SetDots(count);
      return "Hledám " + count + " největších souborů...";
    }
    case 2:
      return "Získávám informace o všech souborech...";
    default:
      return "Zjištuji strukturu adresářů, moment...";
  }
}

}  // namespace

bool ReadBigFileEntry(int dirFd, const char* name, unsigned char type, EntryFacts& facts) {
  facts = EntryFacts{};
  // Devices, sockets and pipes are never listed; an entry of unknown type could not even be
  // asked what it is.
  if (type != DT_REG && type != DT_LNK) return false;
  struct stat st;
  if (WalkStat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno != ENOENT;  // gone since it was listed, or unreadable: 0 bytes
  if (S_ISLNK(st.st_mode)) {
    if (LinkLeadsToDirectory(dirFd, name)) return false;  // counts as a directory
  } else if (!S_ISREG(st.st_mode)) {
    return false;  // replaced by a directory or a special file since it was listed
  }
  facts = FactsOf(st);
  return true;
}

BigFileRequest BigFileRequestOf(const core::Settings& settings) {
  BigFileRequest request;
  request.style = settings.bigSelection;
  request.aboveBytes = static_cast<std::int64_t>(settings.biggerThanMB) * 1048576 +
                       static_cast<std::int64_t>(settings.biggerThanKB) * 1024;
  request.largestCount =
      settings.greaterFilesCount > 0 ? static_cast<std::uint64_t>(settings.greaterFilesCount) : 0;
  request.floorKB = settings.dontBeInterestedInFilesLowerThan;
  return request;
}

bool CheckBigFileStart(platform::MessageBoxes& boxes, bool anyDriveSelected) {
  if (anyDriveSelected) return true;
  boxes.messageBox(kOwner, "Nejsou vybrané žádné jednotky...", "Chyba",
                   platform::MB_OK | platform::MB_ICONSTOP);
  return false;
}

std::string ThresholdText(std::int64_t aboveBytes) {
  // In whole hundredths of a MB, halves rounded up (128 kB reads 0.13), computed exactly.
  const unsigned __int128 bytes = aboveBytes > 0 ? static_cast<unsigned __int128>(aboveBytes) : 0;
  const auto hundredths = static_cast<std::uint64_t>((bytes * 100 + 524288) / 1048576);
  std::string text = std::to_string(hundredths / 100);
  core::SetDots(text);
  const unsigned cents = static_cast<unsigned>(hundredths % 100);
  return text + "." + static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

BigFileResult SearchBigFiles(platform::Platform& platform, const core::Settings& settings,
                             const BigFileRequest& request, ProgressView& progress,
                             bool& abortRequested) {
  BigFileResult result;
  const bool pumpAtPolls = !settings.optimizeForSpeed;
  abortRequested = false;
  auto aborted = [&] {
    progress.hideBox();
    result.outcome = BigFileOutcome::Aborted;
    return result;
  };

  ShowWalkProgress(progress, "ZodeRarodev - velké soubory...");

  // The walk: every directory of the drives (or of the one folder), each entry offered to
  // the style's table while its directory is open.
  auto tree = std::make_shared<DirList>();
  DirList& dirs = *tree;
  BigFileCollector collector(request, tree);
  WalkOptions walk = SearchWalkOptions(platform, settings, abortRequested, progress);
  walk.visitor = &collector;
  WalkSearchRoots(DrivePathMap(platform.drives), request.folder, request.driveLetters, dirs, walk);
  if (abortRequested) return aborted();

  // The pass over the directories, with the bar and a poll point after each.
  ShowPassProgress(progress, phaseText(request), dirs.size());
  for (std::size_t i = 0; i < dirs.size(); ++i) {
    ShowPassDirectory(progress, dirs, i);
    progress.setProgressPosition(ClampToBar(i + 1));
    if (pumpAtPolls) platform.pump.processMessages();
    if (abortRequested) return aborted();
  }

  if (collector.kept.empty()) {
    platform.boxes.messageBox(
        kOwner,
        WithUnreadableFolders("Nebyly nalezeny žádné soubory, které by splňovaly zadané požadavky",
                              progress.counts.foldersUnreadable),
        "Informace", platform::MB_OK | platform::MB_ICONINFORMATION);
    progress.hideBox();
    result.outcome = BigFileOutcome::NothingFound;
    return result;
  }

  // The rows, largest first.
  collector.kept.finish(result.table);
  std::vector<FoundFile>& rows = result.table.rows;
  std::vector<std::uint32_t> order = ListingOrder(rows);
  if (pumpAtPolls) platform.pump.processMessages();
  ReorderRows(rows, order);
  for (FoundFile& row : rows) {
    row.hasDate = request.withDates && row.type != 0;
    result.table.TotalSize += static_cast<long double>(row.size);
  }
  progress.hideBox();
  result.outcome = BigFileOutcome::Found;
  return result;
}

}  // namespace cleaner
