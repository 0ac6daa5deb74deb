// A move to another file system copies piece by piece, each piece within the deadline of the
// drive's calls: a copy that goes on for longer than that deadline is no call that stopped
// answering, while a piece that blocks past it is, and leaves the source as it was.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "WorkerFixture.h"
#include "cleaner/FailureReason.h"
#include "support/ChildRun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace cleaner;
using workertest::readAll;
using workertest::writeAll;

constexpr std::size_t kPieces = 20;
constexpr std::size_t kPiece = 64 * 1024;  // what the copy reads and writes at a time

class LongMove : public workertest::WorkerTest {
 protected:
  // In the child: "other" a tmpfs, the files to move in "src".
  std::string prepare() {
    CHILD_STEP(childrun::PrivateMounts());
    CHILD_STEP(childrun::MountTmpfs(tree.folder("other").string(), "mode=0755"));
    writeAll(tree.path("src/long.bin"), std::string(kPieces * kPiece, 'l'));
    writeAll(tree.path("src/next.bin"), "next");
    services.mountCallDeadline = 1s;
    settings.skipUndeletableFiles = true;
    return {};
  }
};

// Each piece takes a tenth of the deadline, the whole copy twice the deadline: the file counts
// as moved, and the next file of the same drive is moved too.
TEST_F(LongMove, ACopyLongerThanTheDeadlineIsNoHungCall) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(prepare());
    // Held by a copy the run might leave behind, which may go on after this body.
    const auto pieces = std::make_shared<std::atomic<std::size_t>>(0);
    const std::function<void()> slowly = [pieces] {
      ++*pieces;
      std::this_thread::sleep_for(100ms);
    };
    context.whileCopying = &slowly;
    const RunOutcome outcome =
        MoveUp(context, runListOf({"src/long.bin", "src/next.bin"}), tree.path("other"));
    CHILD_CHECK(*pieces >= kPieces, "the copy was not made piece by piece");
    CHILD_CHECK(outcome.failures.empty(),
                "failed: " + outcome.failures[0] + ": " + outcome.failureReasons[0]);
    CHILD_CHECK(!exists("src/long.bin") && !exists("src/next.bin"), "sources stay");
    CHILD_CHECK(fs::file_size(tree.path("other/long.bin")) == kPieces * kPiece, "long copy");
    CHILD_CHECK(readAll(tree.path("other/next.bin")) == "next", "next copy");
    return {};
  });
}

// A piece that blocks past the deadline: the file fails as not answering at once; once the piece
// returns, the copy left behind removes what it wrote and the source stays whole.
TEST_F(LongMove, APieceThatBlocksFailsTheFileAndLeavesTheSource) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(prepare());
    struct Hold {
      std::atomic<std::size_t> pieces{0};
      std::atomic<bool> released{false};
    };
    const auto hold = std::make_shared<Hold>();
    // Never freed: the copy left behind may still be inside it when this body ends (the child
    // then ends with _exit).
    const auto* blockThird = new std::function<void()>([hold] {
      if (++hold->pieces != 3) return;
      for (int i = 0; !hold->released && i < 30000; ++i) std::this_thread::sleep_for(1ms);
    });
    context.whileCopying = blockThird;
    const RunOutcome outcome = MoveUp(context, runListOf({"src/long.bin"}), tree.path("other"));
    CHILD_CHECK(!hold->released, "the run waited for the blocked piece");
    CHILD_CHECK(outcome.failures.size() == 1, "the blocked file did not fail");
    CHILD_CHECK(
        outcome.failureReasons[0] == FailureReason({FileActionError::NoAnswer, 0, {}}, true),
        outcome.failureReasons[0]);
    hold->released = true;
    // The copy left behind stops on its own and its temporary file goes with it; one that went
    // on would end with its file in place, never with the folder empty.
    for (int i = 0; !fs::is_empty(tree.path("other")) && i < 10000; ++i)
      std::this_thread::sleep_for(1ms);
    CHILD_CHECK(fs::is_empty(tree.path("other")), "a copy stays behind");
    CHILD_CHECK(hold->pieces == 3, "the copy went on after its piece missed the deadline");
    CHILD_CHECK(fs::file_size(tree.path("src/long.bin")) == kPieces * kPiece, "source changed");
    return {};
  });
}

// A stop asked for while a file is copied (the command-line tool's Ctrl+C) breaks the copy
// off at once instead of after the whole file: what was written goes, the source stays, and
// the run ends there with the file counted as never attempted.
TEST_F(LongMove, AStopBreaksTheCopyOffAndKeepsTheSource) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_CHILD_PASSES([&]() -> std::string {
    CHILD_STEP(prepare());
    const auto pieces = std::make_shared<std::atomic<std::size_t>>(0);
    const std::function<void()> count = [pieces] { ++*pieces; };
    context.whileCopying = &count;
    context.stopRequested = [pieces] { return *pieces >= 3; };
    const RunOutcome outcome =
        MoveUp(context, runListOf({"src/long.bin", "src/next.bin"}), tree.path("other"));
    CHILD_CHECK(outcome.end == RunEnd::Aborted, "the run went on");
    CHILD_CHECK(*pieces == 3, "the copy went on: " + std::to_string(*pieces) + " pieces");
    CHILD_CHECK(outcome.failures.empty(), "the broken-off file counts as failed");
    CHILD_CHECK(fs::file_size(tree.path("src/long.bin")) == kPieces * kPiece, "source changed");
    CHILD_CHECK(exists("src/next.bin"), "the next file was moved");
    CHILD_CHECK(fs::is_empty(tree.path("other")), "a copy stays behind");
    return {};
  });
}

}  // namespace
