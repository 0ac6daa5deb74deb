#pragma once
// What the windows that ZodeRarodev opens (the group editor, the result window) ask of it.
// They reach ZodeRarodev only through this interface and never include TDiskClean.h, so the
// arrows in ui/ point from ZodeRarodev to those windows, and from them to this header.
// TDiskClean implements it.

#include <string>
#include <vector>

#include "cleaner/SubDirRemoval.h"

class QWidget;
struct AppContext;

class DiskCleanLink {
 public:
  virtual ~DiskCleanLink() = default;

  // The dialog itself, to place a window beside it, to enable, disable or hide it.
  virtual QWidget* widget() = 0;
  // TempDir as the last showing computed it: "X:\dir\", or "{Not defined}"; empty before the
  // first showing.
  virtual const std::string& tempDir() const = 0;
  // The directories the last standard clean could not remove yet; the result window's delete
  // removes them once their files are gone. Empty after any other search.
  virtual const std::vector<cleaner::SubDirToRemove>& subDirsToRemove() const = 0;
};

// ZodeRarodev of `app`, or null while it has none.
DiskCleanLink* DiskCleanOf(AppContext& app);
