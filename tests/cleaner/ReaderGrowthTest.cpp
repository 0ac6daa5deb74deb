// How many readers a walk starts and adds: from the cores up to the chosen number, doubling
// while the process keeps reading from its disk.

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "cleaner/ReaderGrowth.h"

namespace {

std::uint64_t fakeBytes = 0;
bool fakeReads(std::uint64_t& bytes) {
  bytes = fakeBytes;
  return true;
}
bool noReads(std::uint64_t&) { return false; }

int cores() {
  cpu_set_t cpus;
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? std::max(CPU_COUNT(&cpus), 1) : 1;
}

// What more() says after `read` more bytes came from the disk (it looks at the storage at
// most every few milliseconds).
int moreAfter(cleaner::ReaderGrowth& growth, std::uint64_t read, int running) {
  fakeBytes += read;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return growth.more(running);
}

TEST(ReaderGrowth, StartsFromTheCoresAndDoublesWhileTheDiskIsRead) {
  const int first = std::max(2, cores());
  const int most = 4 * first;
  constexpr std::uint64_t kMuch = 1 << 20;
  fakeBytes = 100;
  cleaner::ReaderGrowth growth(most, true, fakeReads);
  EXPECT_EQ(growth.initial(), first);
  EXPECT_EQ(moreAfter(growth, 0, first), 0);      // nothing read from the disk
  EXPECT_EQ(moreAfter(growth, kMuch, first), 0);  // a burst
  EXPECT_EQ(moreAfter(growth, 0, first), 0);
  EXPECT_EQ(moreAfter(growth, kMuch, first), 0);  // reads that go on
  EXPECT_EQ(moreAfter(growth, kMuch, first), first);
  EXPECT_EQ(moreAfter(growth, kMuch, 2 * first), 2 * first);
  EXPECT_EQ(moreAfter(growth, kMuch, most - 1), 1);  // never beyond the most
  EXPECT_EQ(moreAfter(growth, kMuch, most), 0);

  // A reader's call that waited for its storage is enough, where the counters show nothing.
  cleaner::ReaderGrowth waits(most, true, fakeReads);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(waits.more(first, false), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(waits.more(first, true), first);
}

TEST(ReaderGrowth, StartsWholeWhereTheDiskCannotBeWatched) {
  EXPECT_EQ(cleaner::ReaderGrowth(16, false, fakeReads).initial(), 16);  // not asked to watch
  EXPECT_EQ(cleaner::ReaderGrowth(16, true, noReads).initial(), 16);     // no counters
  EXPECT_EQ(cleaner::ReaderGrowth(1, true, fakeReads).initial(), 1);     // fewer than cores
  cleaner::ReaderGrowth whole(16, false, noReads);
  EXPECT_EQ(moreAfter(whole, 1 << 20, 16), 0);
}

}  // namespace
