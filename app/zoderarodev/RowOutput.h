#pragma once
// The row writers of cleaner/RowOutput.h (shared with the result window's "Uložit seznam…")
// under the names this tool's sources use.

#include "cleaner/RowOutput.h"

namespace cli {
using cleaner::AppendDateText;
using cleaner::AppendJsonText;
using cleaner::DateText;
using cleaner::JsonString;
using cleaner::TsvField;
using cleaner::WriteJson;
using cleaner::WriteTsv;
}  // namespace cli
