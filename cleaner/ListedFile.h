#pragma once
// ListedFile: one file that a mask found in one directory, and MatchEntry, the test of one
// directory entry that both the walk (listing while it has a directory open) and ListFiles
// use, so the two give the same files.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "cleaner/DirectoryChain.h"
#include "cleaner/DirectoryMask.h"

namespace cleaner {

// One file that some mask found in one directory.
struct ListedFile {
  std::uint32_t dir = 0;  // index into the DirList it was listed from
  std::string name;       // as on disk
  int includeHits = 0;    // include masks that found it
  int negativeHits = 0;   // negative masks that found it
  std::int64_t size = 0;  // of the file itself; only read when includeHits > 0
  std::time_t modified = 0;
  std::time_t changed = 0;  // status change (ctime); only read when includeHits > 0
  // Device, inode and kind (S_IFREG or S_IFLNK) of the file; type 0 when not read (no
  // include hit).
  FileIdentity identity;
  std::uint32_t type = 0;
};

struct ListOptions {
  // Inside a directory being emptied: list only files this user owns.
  bool ownedOnly = false;
  uid_t owner = 0;
};

// Tests the entry `name` (of type `type`, possibly DT_UNKNOWN) of the directory open as `fd`
// against `masks`. When some mask finds it and it is a file, fills `out` (all but `dir`) and
// returns true. Files are regular files and symbolic links to anything but a directory (also
// broken ones, measured as themselves); directories, devices, sockets and pipes never, nor
// names holding "\". Size and date are read relative to `fd`, only for include hits.
// `scratch` is reused between calls to avoid allocating per name.
bool MatchEntry(int fd, const char* name, unsigned char type, const MaskSet& masks,
                const ListOptions& options, std::u32string& scratch, ListedFile& out);

}  // namespace cleaner
