// The mask splitter and both matchers on any bytes: the first line is a mask list, the
// second a list of masks never to find, the rest a file name.
#include <cstdint>
#include <string>
#include <vector>

#include "cleaner/DirectoryMask.h"
#include "cleaner/MaskList.h"
#include "cleaner/MatchFileMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t first = text.find('\n');
  const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  const std::string includeText = text.substr(0, first);
  const std::string negativeText =
      first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
  const std::string name = second == std::string::npos ? "" : text.substr(second + 1);

  std::vector<std::string> include, negative;
  cleaner::SplitMaskList(includeText, include);
  cleaner::SplitMaskList(negativeText, negative);
  const cleaner::MaskSet masks(include, negative);
  std::u32string scratch;
  (void)masks.count(name, scratch);
  for (const std::string& mask : include) (void)cleaner::MatchFileMask(mask, name);
  return 0;
}
