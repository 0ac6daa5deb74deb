#pragma once
// A seeded random folder tree for comparing searches run with different numbers of threads:
// folders several levels deep, a chain of many levels, files the standard masks find and
// files they do not, the same names in several folders (twins, also differing in case only),
// sparse files from empty to a few MB, varied dates, symbolic links to files, to folders, in
// a loop and broken ones, a pipe, a name holding "\", a folder "mnt" that tests treat as a
// mount, and folders nobody but root may read. No folder is empty. The same seed always gives the
// same tree; the order the system lists the entries in is the file system's own.

#include <filesystem>

namespace testsupport {

struct RandomTreeStats {
  int folders = 0;
  int files = 0;
};

RandomTreeStats BuildRandomTree(const std::filesystem::path& root, unsigned seed);

// Fills `folder` (created when missing) with `count` empty files named "f<n>.tmp" and
// "f<n>.dat" alternately, through one open descriptor.
void FillFolder(const std::filesystem::path& folder, int count);

}  // namespace testsupport
