// A child of RunInChild that dies while it hands its answer over gave no answer: the part
// that came before its end is never taken for the whole (a settings file read that way would
// lose every key after the cut, and the next save would write their defaults).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Deadline.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;

TEST(ChildAnswer, AChildKilledWhileAnsweringGaveNoAnswer) {
  testsupport::TempTree tree;
  const fs::path go = tree.path("go"), named = tree.path("child.pid");
  platform::ChildWait wait;
  wait.limit = std::chrono::seconds(60);
  bool killed = false;
  // The caller reads nothing while it is here: the child's answer, far larger than a pipe
  // holds, stops half written, and the child is killed there.
  wait.whileWaiting = [&] {
    if (killed) return;
    std::ofstream(go) << "go";
    pid_t child = 0;
    for (int round = 0; round < 6000 && child == 0; ++round) {
      std::ifstream(named) >> child;
      if (child == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(child, 0) << "the child never got its answer ready";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it is blocked writing now
    ::kill(child, SIGKILL);
    killed = true;
  };
  const std::optional<std::string> answer = platform::RunInChild(wait, [&] {
    std::string text(16 << 20, 'x');
    for (int round = 0; round < 6000 && !fs::exists(go); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const fs::path draft = named.string() + ".draft";
    std::ofstream(draft) << ::getpid();
    fs::rename(draft, named);
    return text;
  });
  EXPECT_TRUE(killed);
  EXPECT_FALSE(answer.has_value()) << "taken for an answer: " << answer->size() << " bytes";
}

}  // namespace
