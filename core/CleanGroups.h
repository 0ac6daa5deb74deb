#pragma once
// The six ZodeRarodev mask groups and their factory values. They live in core because they
// are settings; the cleaner reads them from Settings.

#include <array>
#include <string>

namespace core {

struct TCleanFiles {
  std::string Name;
  bool Checked = false;
  std::string IncludeMasks;
  std::string NegativeMasks;
};

using CleanGroupArray = std::array<TCleanFiles, 6>;  // groups 1..6 at indices 0..5

// Factory names and masks of groups 1 to 6 (Checked follows the dialog's check boxes).
const CleanGroupArray& DefaultGroups();

}  // namespace core
