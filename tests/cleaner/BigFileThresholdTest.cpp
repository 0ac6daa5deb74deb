// The big-file page's numbers as the search reads them from the settings: a kB is 1,024
// bytes, an MB 1,048,576, and "larger than" and "above the floor" are strict.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StandardCleanFixture.h"
#include "cleaner/BigFileSearch.h"

namespace {

// 3 kB is 3 × 1,024 = 3,072 bytes, so only 3,073 passes: 3,000 and 3,072 itself are not larger.
TEST(BigFileThreshold, SettingsInMegabytesAndKilobytesCountBinaryUnits) {
  struct Case {
    const char* what;
    // mb and kb add up to one threshold: 1 MB 1 kB is 1,048,576 + 1,024 = 1,049,600 bytes, so only
    // 1,049,601 passes, and 1025 * 1000 = 1,025,000 stays below.
    int style, mb, kb, floorKB;
    std::vector<std::int64_t> sizes;
    std::vector<std::int64_t> listed;  // largest first
  } cases[] = {
      {"3 kB", 0, 0, 3, 0, {3000, 3072, 3073}, {3073}},
      {"1 MB 1 kB", 0, 1, 1, 0, {1049600, 1049601, 1025 * 1000}, {1049601}},
      {"floor 3 kB", 2, 0, 0, 3, {3073, 4095, 4096}, {4096}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh fake platform and folder for each case, so files made by an earlier case are never
    // searched.
    platform::fake::FakePlatform fp;
    const std::string c = fp.makeFolder("c");
    platform::fake::FakeDrive drive;
    drive.directory = c;
    fp.drives.set('C', drive);
    for (std::int64_t size : k.sizes) {
      const std::string path = c + "/f" + std::to_string(size);
      // Creates the file empty; resize_file then gives it its length without writing any contents.
      close(open(path.c_str(), O_CREAT | O_WRONLY, 0644));
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    }
    core::Settings settings;
    settings.bigSelection = k.style;
    settings.biggerThanMB = k.mb;
    settings.biggerThanKB = k.kb;
    settings.dontBeInterestedInFilesLowerThan = k.floorKB;
    // The request is built from the settings first, then narrowed to drive C: alone.
    cleaner::BigFileRequest request = cleaner::BigFileRequestOf(settings);
    request.driveLetters = {'C'};
    testsupport::RecordingProgress progress;
    // Never set, so the search runs to its end.
    bool abort = false;
    platform::Platform services = fp.services();
    const auto result = cleaner::SearchBigFiles(services, settings, request, progress, abort);
    std::vector<std::int64_t> listed;
    for (const auto& row : result.table.rows) listed.push_back(row.size);
    EXPECT_EQ(listed, k.listed);
  }
}

}  // namespace
