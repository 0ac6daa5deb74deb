#include "cleaner/SearchRoots.h"

#include "cleaner/DrivePathMap.h"
#include "platform/AsciiCase.h"

namespace cleaner {

void ShowWalkProgress(ProgressView& progress, const std::string& caption) {
  progress.setLabel1("Zjištuji strukturu adresářů, moment...");
  progress.setLabel2Visible(false);
  progress.setProgressVisible(false);
  progress.setCaption(caption);
  progress.setAbortEnabled(true);
  progress.showBox();
}

void WalkSearchRoots(platform::Drives& drives, const std::string& folder,
                     const std::vector<char>& letters, DirList& dirs, const WalkOptions& walk,
                     const std::function<void(char)>& beforeRoot) {
  DrivePathMap map(drives);
  auto collect = [&](const std::string& drivePath) {
    if (beforeRoot) beforeRoot(platform::UpperAsciiLetter(drivePath[0]));
    if (auto native = map.toNative(drivePath)) CollectDirectories(drivePath, *native, dirs, walk);
  };
  if (!folder.empty()) {
    collect(folder.back() == '\\' ? folder : folder + '\\');
  } else {
    for (char letter : letters) collect(std::string(1, platform::UpperAsciiLetter(letter)) + ":\\");
  }
}

}  // namespace cleaner
