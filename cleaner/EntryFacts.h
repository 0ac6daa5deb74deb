#pragma once
// EntryFacts: what a search read about one entry of a folder (taken from its fstatat
// result), kept with the entry from the walk's worker to the search.

#include <cstdint>
#include <ctime>

#include "cleaner/DirectoryChain.h"

namespace cleaner {

struct EntryFacts {
  FileIdentity identity;
  std::uint32_t type = 0;  // st_mode & S_IFMT; only S_IFREG and S_IFLNK give an identity
  std::int64_t size = 0;
  std::time_t modified = 0;
};

}  // namespace cleaner
