// Times one standard clean of a folder tree, the way the program runs it: drive C: is the
// tree, factory group 1 plus a user group of five masks, no temporary directories (so the
// benchmark never touches the machine's own temporary files), messages not pumped.
//
//   bench_standard_clean TREE
//
// Prints the rows found, the wall time and the peak memory of the process.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchStubs.h"
#include "cleaner/StandardClean.h"
#include "cleaner/TempDir.h"
#include "core/Settings.h"
#include "platform/linux/ProcOpenFiles.h"

namespace {

class NoBoxes : public platform::MessageBoxes {
 public:
  int messageBox(const std::string&, const std::string&, const std::string&, unsigned) override {
    return platform::IDOK;
  }
};

class CountingPump : public platform::MessagePump {
 public:
  long calls = 0;
  void processMessages() override { ++calls; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
    return 2;
  }
  bench::TreeDrives drives(argv[1]);
  NoBoxes boxes;
  CountingPump pump;
  bench::NoPrograms programs;
  bench::UntouchedAutostart autostart;
  bench::FolderEnvironment environment;
  platform::native::ProcOpenFiles openFiles;
  platform::Platform services{drives, boxes, pump, programs, autostart, environment, openFiles};

  core::Settings settings;
  settings.groupChecked.fill(false);
  settings.groupChecked[1] = true;  // factory group 1
  settings.groupChecked[4] = true;  // user group 1
  settings.cleanGroups[3].IncludeMasks = "*.log;*.dmp;thumbs.db;*.chk;~*.*";

  cleaner::DiskCleanRequest request;
  request.driveLetters = {'C'};
  request.tempDir = cleaner::kTempDirNotDefined;
  cleaner::SilentProgressView progress;
  bool abortRequested = false;

  auto start = std::chrono::steady_clock::now();
  cleaner::DiskCleanResult result =
      cleaner::PerformDiskClean(services, settings, request, progress, abortRequested);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("rows %zu  seconds %.3f  peak_kb %ld  polls %ld\n", result.table.rows.size(), seconds,
              usage.ru_maxrss, pump.calls);
  return 0;
}
