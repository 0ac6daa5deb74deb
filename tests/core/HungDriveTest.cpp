// Drive queries of a mount that does not answer: the inventory never waits for it longer
// than the deadline, the drive counts as a failed query, a hung drive holds one blocked
// call however often it is asked, and its answer is used once the call returns.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/DriveInventory.h"
#include "platform/MountQueries.h"
#include "platform/fake/FakePlatform.h"

namespace {

using namespace std::chrono_literals;
using platform::fake::FakeDrive;

FakeDrive Drive(unsigned kind, long double freeBytes) {
  FakeDrive drive;
  drive.kind = kind;
  drive.totalBytes = 4 * freeBytes;
  drive.freeBytes = freeBytes;
  drive.label = "DATA";
  return drive;
}

// Waits (up to 30 s) until no query of `letter` is running any more.
bool Settled(platform::MountQueries& queries, char letter) {
  for (int i = 0; i < 3000 && queries.outstanding(letter); ++i) std::this_thread::sleep_for(10ms);
  return !queries.outstanding(letter);
}

TEST(HungDrive, InventoryCountsAHungDriveAsFailedAndTakesItsLateAnswerLater) {
  platform::fake::FakeDrives drives;
  drives.queries.setDeadline(200ms);
  drives.set('C', Drive(platform::DRIVE_FIXED, 1048576.0L * 1177));
  drives.set('D', Drive(platform::DRIVE_REMOTE, 1048576.0L * 500));
  drives.hang('D');
  core::DriveInventory inventory;
  const auto list = [&] {
    return core::CheckFreeSpaces(drives, inventory, core::SizeUnit::MegaBytes, true, true, {})
        .lines;
  };

  EXPECT_EQ(list(), std::vector<std::string>{"C: 1,177 (25 %)"});
  EXPECT_EQ(drives.blockedCalls('D'), 1);
  EXPECT_TRUE(drives.queries.outstanding('D'));
  for (int refresh = 0; refresh < 3; ++refresh)
    EXPECT_EQ(list(), std::vector<std::string>{"C: 1,177 (25 %)"});
  EXPECT_EQ(drives.blockedCalls('D'), 1) << "a hung drive holds one call, however often asked";

  drives.release('D');
  ASSERT_TRUE(Settled(drives.queries, 'D'));
  EXPECT_EQ(list(), (std::vector<std::string>{"C: 1,177 (25 %)", "D: 500 (25 %)"}));
  EXPECT_EQ(inventory.Disks[2].VolumeLabel, "DATA");
}

TEST(HungDrive, AQueryThatAnswersInTimeIsUsedAtOnce) {
  platform::MountQueries queries(30s);
  EXPECT_EQ(queries.ask<int>('E', 0, [] { return 7; }), 7);
  EXPECT_FALSE(queries.outstanding('E'));
}

TEST(HungDrive, LateAnswersAreKeptPerKindAndUsedOnce) {
  platform::MountQueries queries(50ms);
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  const auto slow = [&](int value) {
    return std::function<int()>([&, value] {
      std::unique_lock<std::mutex> lock(mutex);
      opened.wait_for(lock, 30s, [&] { return open; });
      return value;
    });
  };
  EXPECT_FALSE(queries.ask<int>('F', 0, slow(1)));
  EXPECT_FALSE(queries.ask<int>('F', 1, slow(2))) << "one query per drive is running";
  {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    opened.notify_all();
  }
  ASSERT_TRUE(Settled(queries, 'F'));
  EXPECT_EQ(queries.ask<int>('F', 1, [] { return -1; }), -1) << "no late answer of another kind";
  EXPECT_EQ(queries.ask<int>('F', 0, [] { return 3; }), 1) << "the late answer comes first";
  EXPECT_EQ(queries.ask<int>('F', 0, [] { return 3; }), 3) << "and only once";
}

}  // namespace
