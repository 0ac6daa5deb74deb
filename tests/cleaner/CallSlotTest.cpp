// The slot protocol between a thread making calls that may block and its watcher: who may
// wait for whom, and what the watcher may free once it has abandoned a call. The second case
// matters under ThreadSanitizer: a watcher that abandons a blocked call and frees what the
// thread used before the call must be ordered after that use.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "cleaner/CallWatch.h"

namespace {

using cleaner::CallSlot;

TEST(CallSlot, AbandonTellsWhetherTheThreadIsInsideACall) {
  CallSlot between;  // abandoned between calls: may be waited for, makes no further call
  EXPECT_FALSE(between.abandon());
  EXPECT_FALSE(between.begin());

  CallSlot inside;  // abandoned inside a call: left behind, drops the call's result
  ASSERT_TRUE(inside.begin());
  EXPECT_TRUE(inside.inCall());
  EXPECT_TRUE(inside.abandon());
  EXPECT_FALSE(inside.end());
  EXPECT_FALSE(inside.begin());

  CallSlot answered;  // a call that ends in time leaves the slot usable
  ASSERT_TRUE(answered.begin());
  EXPECT_FALSE(answered.abandonIfMissed(std::chrono::hours(1)));
  EXPECT_TRUE(answered.end());
  EXPECT_FALSE(answered.inCall());
  ASSERT_TRUE(answered.begin());
  EXPECT_TRUE(answered.abandonIfMissed(std::chrono::nanoseconds(0)));
  EXPECT_FALSE(answered.end());
}

TEST(CallSlot, WatcherMayFreeWhatTheThreadUsedBeforeItsAbandonedCall) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  CallSlot slot;
  auto used = std::make_unique<std::string>();
  std::string* before = used.get();
  std::thread caller([&slot, before, readEnd = pipeFds[0]] {
    cleaner::ScopedCallSlot current(&slot);
    before->assign("written before the call");
    char byte;
    cleaner::WatchedCall([&] { return read(readEnd, &byte, 1); }, ssize_t{-1});
    // Abandoned: touches nothing of the watcher's any more.
  });
  const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!slot.inCall() && std::chrono::steady_clock::now() < watchdog)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const bool leftBehind = slot.abandon();
  if (leftBehind) used.reset();
  EXPECT_EQ(write(pipeFds[1], "x", 1), 1);
  caller.join();
  EXPECT_TRUE(leftBehind);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
