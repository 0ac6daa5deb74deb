#pragma once
// The row writers of cleaner/RowOutput.h (shared with the result window's "Uložit seznam…")
// under the names this tool's sources use.

#include <iostream>

#include "cleaner/RowOutput.h"

namespace cli {
using cleaner::AppendDateText;
using cleaner::AppendJsonText;
using cleaner::DateText;
using cleaner::JsonString;
using cleaner::TsvField;
using cleaner::WriteJson;
using cleaner::WriteTsv;

// Flushes standard output after the rows. False, said on standard error, when they did not
// all get there (a full disk, a pipe closed while SIGPIPE is ignored): the caller then ends
// with status 1 and acts on nothing.
inline bool FlushedRows() {
  if (std::cout.flush()) return true;
  std::cerr << "zoderarodev: the rows could not be written to standard output\n";
  return false;
}
}  // namespace cli
