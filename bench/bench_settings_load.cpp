// Times one load of a settings file the way the program loads it at start (ReadINIs over the
// one table of keys), and measures the memory the load adds to the process.
//
//   bench_settings_load FOLDER      (FOLDER holds Quarl95v42.ini)
//
// Prints the wall time, the process's peak memory, the peak the load added on top of what
// the process held before it (both in KiB), and the CPU time of the load. settings_load.sh runs it
// on files of several sizes and prints the ratios.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "bench/BenchStubs.h"
#include "core/DriveInventory.h"
#include "core/SettingsFile.h"
#include "platform/linux/ProcOpenFiles.h"

namespace {

class CountingBoxes : public platform::MessageBoxes {
 public:
  int shown = 0;
  int messageBox(const std::string&, const std::string&, const std::string&, unsigned) override {
    ++shown;
    return platform::IDOK;
  }
};

class NoPump : public platform::MessagePump {
 public:
  void processMessages() override {}
};

// A "VmHWM:" or "VmRSS:" figure of this process in KiB.
long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// CPU time of this process: on a busy machine it shows the work done, where wall time also
// shows the waits for a core.
double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  bench::TreeDrives drives;  // no drives: the load asks for none
  CountingBoxes boxes;
  NoPump pump;
  bench::NoPrograms programs;
  bench::UntouchedAutostart autostart;
  bench::FolderEnvironment environment(argv[1]);
  platform::native::ProcOpenFiles openFiles;
  platform::Platform services{drives, boxes, pump, programs, autostart, environment, openFiles};
  core::Settings settings;
  core::DriveInventory inventory;
  bool firstLoadDone = false;
  core::SettingsContext context{services, settings, inventory, firstLoadDone, "C:\\"};

  const long before = statusKb("VmRSS:");
  const double cpuStart = cpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  core::ReadINIs(context);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = cpuSeconds() - cpuStart;
  const long peak = statusKb("VmHWM:");
  std::printf("seconds %.4f  peak_kb %ld  load_peak_kb %ld  boxes %d  cpu_seconds %.4f\n", seconds,
              peak, peak - before, boxes.shown, cpu);
  return 0;
}
