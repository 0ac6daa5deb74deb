#include "cleaner/ReaderGrowth.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cleaner {
namespace {

constexpr std::chrono::milliseconds kLookEvery{5};
// Bytes read from a disk between two looks that show the walk reading it: any at all (a warm
// walk reads none; two readers on a slow cold disk read only a few blocks in that time).
constexpr std::uint64_t kBusyDisk = 1;

int processCores() {
  cpu_set_t cpus;
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::max(cores, 1);
}

}  // namespace

bool ProcessStorageReads(std::uint64_t& bytes) {
  const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  constexpr char kField[] = "\nread_bytes:";
  const char* line = std::strstr(text, kField);
  if (!line) return false;
  bytes = std::strtoull(line + sizeof kField - 1, nullptr, 10);
  return true;
}

ReaderGrowth::ReaderGrowth(int most, bool watch, StorageReads reads)
    : most_(std::max(most, 1)), initial_(most_), reads_(reads) {
  if (watch && reads_(readBytes_)) initial_ = std::min(most_, std::max(2, processCores()));
  lastLook_ = std::chrono::steady_clock::now();
}

int ReaderGrowth::more(int running, bool waited) {
  if (running >= most_) return 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastLook_ < kLookEvery) return 0;
  lastLook_ = now;
  if (waited) return std::min(most_ - running, std::max(running, 1));
  std::uint64_t bytes = 0;
  if (!reads_(bytes)) return 0;
  const std::uint64_t read = bytes - std::min(bytes, readBytes_);
  readBytes_ = bytes;
  // A burst of pages (of the program itself, say) is no walk waiting for its disk: only
  // reads that go on from one look to the next are.
  const bool reading = read >= kBusyDisk;
  const bool goesOn = reading && wasReading_;
  wasReading_ = reading;
  if (!goesOn) return 0;
  return std::min(most_ - running, std::max(running, 1));
}

}  // namespace cleaner
