#pragma once
// The found-file table: what a ZodeRarodev search hands to the result list. Every row keeps
// the lower-cased drive-letter texts the list shows and the real native path that every file
// action (delete, move, open) uses, because on Linux a name's case matters.

#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

struct FoundFile {
  std::string name;       // column "Soubor": file name, lower-cased
  std::string directory;  // column "Umístění": "c:\dir\", lower-cased, ending in "\"
  std::int64_t size = 0;  // FileSizes: bytes
  bool hasDate = false;   // false for the big-file search
  double date = 0;        // FileDates: days since 1899-12-30, the fraction the time of day
  std::string realPath;   // native path of the file itself (a symbolic link stays a link)
};

struct FoundFileTable {
  std::vector<FoundFile> rows;
  long double TotalSize = 0;
};

}  // namespace cleaner
