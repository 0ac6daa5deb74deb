// Times how soon a walk on several threads ends after its stop: the walk of TREE is stopped
// from its message pump (where the progress box's abort is taken) after the K-th folder, for
// several K, and the time from the stop to the walk's return is printed. The walk returns
// only when every worker has ended, so that time is how long the workers went on.
//
//   bench_walk_stop TREE [THREADS] [DROP_CACHES]
//
// THREADS defaults to 2. With DROP_CACHES = 1 the page cache is dropped before every walk
// (as root), so the workers are stopped while they wait for the disk.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cleaner/DirList.h"
#include "cleaner/DirectoryWalk.h"

namespace {

using Clock = std::chrono::steady_clock;

class StoppingPump : public platform::MessagePump {
 public:
  StoppingPump(long stopAt, bool& stop) : stopAt_(stopAt), stop_(stop) {}
  void processMessages() override {
    if (++calls_ == stopAt_) {
      stop_ = true;
      stoppedAt = Clock::now();
    }
  }
  Clock::time_point stoppedAt;

 private:
  long stopAt_;
  long calls_ = 0;
  bool& stop_;
};

void dropCaches() {
  sync();
  std::ofstream("/proc/sys/vm/drop_caches") << "3\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE [THREADS] [DROP_CACHES]\n", argv[0]);
    return 2;
  }
  const std::string tree = argv[1];
  const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
  const bool cold = argc > 3 && std::atoi(argv[3]) == 1;
  double worst = 0;
  for (long stopAt : {10L, 100L, 1000L, 5000L, 20000L}) {
    if (cold) dropCaches();
    bool stop = false;
    StoppingPump pump(stopAt, stop);
    cleaner::WalkOptions options;
    options.threads = threads;
    options.pump = &pump;
    options.stopRequested = &stop;
    cleaner::DirList dirs;
    cleaner::CollectDirectories("C:\\", tree, dirs, options);
    const auto end = Clock::now();
    if (!stop) {
      std::printf("stop after %6ld pump calls: the walk ended before\n", stopAt);
      continue;
    }
    const double ms = std::chrono::duration<double, std::milli>(end - pump.stoppedAt).count();
    worst = std::max(worst, ms);
    std::printf("stop after %6ld pump calls: walk ended %.3f ms later (%zu folders added)\n",
                stopAt, ms, dirs.size());
  }
  std::printf("threads %d, %s: longest time from stop to end %.3f ms\n", threads,
              cold ? "cold" : "warm", worst);
  return 0;
}
