/*
 * Prepares and runs the directory walk of a search, and drives the progress box through the walk
 * and the later passes. SearchWalkOptions must come before WalkSearchRoots: it resets the progress
 * counts and builds the options the walk uses. The options keep pointers to the abort flag, the
 * pump, the progress view and its unreadable-folder count, so those must outlive the walk.
 * WalkSearchRoots either walks one folder or walks the given drive letters.
 */
#include "cleaner/SearchRoots.h"

#include <unistd.h>

#include "platform/AsciiCase.h"

namespace cleaner {

void ShowWalkProgress(ProgressView& progress, const std::string& caption) {
  // The walk phase has no bar and no second label, only the message and an enabled abort.
  progress.setLabel1("Zjištuji strukturu adresářů, moment...");
  progress.setLabel2Visible(false);
  progress.setProgressVisible(false);
  progress.setCaption(caption);
  progress.setAbortEnabled(true);
  progress.showBox();
}

WalkOptions SearchWalkOptions(platform::MessagePump& pump, const core::Settings& settings,
                              const bool& abortRequested, ProgressView& progress,
                              const platform::DirectoryReaders* readers,
                              std::chrono::milliseconds callDeadline) {
  WalkOptions walk;
  walk.callDeadline = callDeadline;
  walk.pump = &pump;
  walk.threads = settings.searchThreads;
  walk.readers = readers;
  walk.stopRequested = &abortRequested;
  walk.progress = &progress;
  // Counts are cleared before the unreadable-folder pointer is taken, so figures from an earlier
  // search do not carry over.
  progress.counts = {};
  walk.unreadableFolders = &progress.counts.foldersUnreadable;
  // A fresh set of hung mounts for each search, shared with the keep-list reading below.
  walk.hung = std::make_shared<HungMounts>();
  progress.keepMissing.clear();
  if (!settings.keepList.empty()) {
    // An entry on a mount that stopped answering does not hold the window up.
    const KeepReading reading{callDeadline, [&pump] { pump.processMessages(); }, walk.hung.get()};
    walk.keep = std::make_shared<const KeepList>(
        OpenKeepList(SplitKeepListText(settings.keepList), reading));
    // The missing entries are copied into the view before keepListOpened is called.
    progress.keepMissing = walk.keep->missing;
    progress.keepListOpened();
  }
  return walk;
}

WalkOptions SearchWalkOptions(platform::Platform& platform, const core::Settings& settings,
                              const bool& abortRequested, ProgressView& progress) {
  return SearchWalkOptions(platform.pump, settings, abortRequested, progress, platform.readers,
                           platform.mountCallDeadline);
}

void WalkSearchRoots(const DrivePathMap& map, const std::string& folder,
                     const std::vector<char>& letters, DirList& dirs, const WalkOptions& walk,
                     const std::function<void(char)>& beforeRoot) {
  std::vector<std::string> drivePaths;
  // A given folder takes precedence over the letters and is made to end in a backslash.
  if (!folder.empty())
    drivePaths.push_back(folder.back() == '\\' ? folder : folder + '\\');
  else
    for (char letter : letters)
      drivePaths.push_back(std::string(1, platform::UpperAsciiLetter(letter)) + ":\\");
  // One number of readers for the whole search, chosen by the busiest of its devices.
  WalkOptions options = walk;
  // Only a search of an explicit folder sets trustedRoot and records the effective user id as
  // owner.
  if (!folder.empty()) {
    options.trustedRoot = true;
    options.owner = ::geteuid();
  }
  std::vector<std::string> roots;
  for (const std::string& drivePath : drivePaths)
    if (auto native = map.toNative(drivePath)) roots.push_back(*native);
  // Set true when the settings give no count in 1 to 64, such as 0 or 100.
  options.threadsChosen = !(walk.threads >= 1 && walk.threads <= 64);
  options.threads = ChooseWalkThreads(walk, roots);
  for (const std::string& drivePath : drivePaths) {
    // Called for every drive path, including those with no native mapping, with its first
    // character in upper case.
    if (beforeRoot) beforeRoot(platform::UpperAsciiLetter(drivePath[0]));
    if (auto native = map.toNative(drivePath))
      CollectDirectories(drivePath, *native, dirs, options);
  }
}

std::string UnreadableFoldersText(std::uint64_t count) {
  return "Nepřístupné složky: " + std::to_string(count);
}

std::string WithUnreadableFolders(std::string text, std::uint64_t count) {
  // A count of zero leaves the text unchanged.
  if (count > 0) text += "\n" + UnreadableFoldersText(count);
  return text;
}

void ShowPassProgress(ProgressView& progress, const std::string& label1, std::size_t directories) {
  progress.setLabel1(label1);
  progress.setProgressVisible(true);
  progress.setLabel2Visible(true);
  progress.setAbortEnabled(true);
  progress.setProgressMaximum(ClampToBar(directories));
  progress.setProgressPosition(0);
}

void ShowPassDirectory(ProgressView& progress, const DirList& dirs, std::size_t index,
                       bool lowerCase) {
  // Skips building the path when the second label is not shown at this moment.
  if (!progress.showsLabel2Now()) return;
  std::string path = dirs.path(index);
  progress.setLabel2(lowerCase ? platform::LowerAscii(std::move(path)) : path);
}

}  // namespace cleaner
