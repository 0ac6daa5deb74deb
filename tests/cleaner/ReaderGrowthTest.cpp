// How many readers a walk starts and adds: from the cores up to the chosen number, doubling
// each time the process has read from its disk.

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

// more() looks at the storage at most every few milliseconds.
int moreAfterAWhile(cleaner::ReaderGrowth& growth, int running) {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return growth.more(running);
}

TEST(ReaderGrowth, StartsFromTheCoresAndDoublesWhileTheDiskIsRead) {
  const int most = 4 * std::max(2, cores());
  fakeBytes = 100;
  cleaner::ReaderGrowth growth(most, true, fakeReads);
  const int first = std::max(2, cores());
  EXPECT_EQ(growth.initial(), first);
  EXPECT_EQ(moreAfterAWhile(growth, first), 0);  // nothing read from the disk
  fakeBytes += 8192;
  EXPECT_EQ(moreAfterAWhile(growth, first), 0);  // two pages: no walk waiting for it
  fakeBytes += 1 << 20;
  EXPECT_EQ(moreAfterAWhile(growth, first), first);
  EXPECT_EQ(moreAfterAWhile(growth, 2 * first), 0);
  fakeBytes += 1 << 20;
  EXPECT_EQ(moreAfterAWhile(growth, 2 * first), 2 * first);
  fakeBytes += 1 << 20;
  EXPECT_EQ(moreAfterAWhile(growth, most - 1), 1);  // never beyond the most
  fakeBytes += 1 << 20;
  EXPECT_EQ(moreAfterAWhile(growth, most), 0);
}

TEST(ReaderGrowth, StartsWholeWhereTheDiskCannotBeWatched) {
  EXPECT_EQ(cleaner::ReaderGrowth(16, false, fakeReads).initial(), 16);  // not asked to watch
  EXPECT_EQ(cleaner::ReaderGrowth(16, true, noReads).initial(), 16);     // no counters
  EXPECT_EQ(cleaner::ReaderGrowth(1, true, fakeReads).initial(), 1);     // fewer than cores
  cleaner::ReaderGrowth whole(16, false, noReads);
  EXPECT_EQ(moreAfterAWhile(whole, 16), 0);
}

}  // namespace
