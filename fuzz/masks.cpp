// The mask splitter and both matchers on any bytes: the first line is a mask list, the
// second a list of masks never to find, the rest a file name. A mask set must count exactly
// the masks that find the name one by one (it rejects many names before testing them).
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
  const cleaner::MaskSet::Hits hits = masks.count(name, scratch);
  int includeHits = 0, negativeHits = 0;
  for (const std::string& mask : include) includeHits += cleaner::DirectoryMask(mask).matches(name);
  for (const std::string& mask : negative)
    negativeHits += cleaner::DirectoryMask(mask).matches(name);
  if (hits.include != includeHits || hits.negative != negativeHits) __builtin_trap();
  for (const std::string& mask : include) (void)cleaner::MatchFileMask(mask, name);
  return 0;
}
