#pragma once
// The terminal-safe texts of cleaner/TerminalText.h under the names this tool's sources use.

#include "cleaner/TerminalText.h"

namespace cli {
using cleaner::AppendTerminalText;
using cleaner::TerminalLine;
using cleaner::TerminalText;
using cleaner::Utf8Length;
}  // namespace cli
