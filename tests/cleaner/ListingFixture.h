#pragma once
// Lists real temporary folders the way the searches do, for the mask and walk tests.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cleaner/DirectoryWalk.h"
#include "cleaner/FileListing.h"

namespace testsupport {

// The names `masks` find in the one folder `folder` (no subfolders), sorted.
inline std::vector<std::string> ListNames(const std::string& folder,
                                          const std::vector<std::string>& masks,
                                          const std::vector<std::string>& negatives = {}) {
  cleaner::DirList dirs;
  cleaner::CollectDirectories("C:\\", folder, dirs);
  if (dirs.empty()) return {};
  cleaner::DirectoryChain chain;
  std::vector<cleaner::ListedFile> out;
  cleaner::ListFiles(chain, dirs, 0, cleaner::MaskSet(masks, negatives), {}, out);
  std::vector<std::string> names;
  for (const auto& f : out) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Drive-letter paths of a DirList with the root's "C:\" cut off, in order.
inline std::vector<std::string> RelativePaths(const cleaner::DirList& dirs) {
  std::vector<std::string> paths;
  for (const auto& d : dirs) paths.push_back(d.path.substr(3));
  return paths;
}

}  // namespace testsupport
