// zoderarodev prints the same bytes whatever the number of threads its walk reads on, and
// Ctrl+C during a walk on workers ends the run at once, printing no row.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CliFixture.h"
#include "support/ProcessThreads.h"
#include "support/RandomTree.h"

namespace {

// Whether `pid` has a handler of its own for SIGINT (the "SigCgt" mask of its status).
bool CatchesSigint(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
  return false;
}

using clitest::CliTest;
using clitest::Outcome;

TEST_F(CliTest, EveryCommandPrintsTheSameOnOneTwoAndFourThreads) {
  testsupport::BuildRandomTree(drive.root(), 21);
  testsupport::BuildRandomTree(drive.path("more"), 22);
  writeSettings("[ZodeRarodev]\nGroup 3 Checked=1\n");
  const std::vector<std::vector<std::string>> commands{
      {"clean", "C:", "--mask", "*.dat;*.iso", "--not", "same.*"},
      {"clean", "C:", "--json"},
      {"big", "C:", "--above", "1000"},
      {"big", "C:", "--largest", "9"},
      {"big", "C:", "--all-sorted", "--floor", "2"},
      {"twins", "C:"},
      {"twins", "C:", "--case", "--date", "--json"},
  };
  for (auto command : commands) {
    SCOPED_TRACE(testing::PrintToString(command));
    command.insert(command.end(), {"--threads", "1"});
    const Outcome one = run(command);
    ASSERT_EQ(one.status, 0) << one.err;
    for (const char* threads : {"2", "4"}) {
      command.back() = threads;
      const Outcome more = run(command);
      EXPECT_EQ(more.status, one.status);
      EXPECT_TRUE(more.out == one.out) << threads << " threads print other rows";
      EXPECT_EQ(more.err, one.err);
    }
  }
}

TEST_F(CliTest, InterruptDuringTheWalkEndsTheRunWithoutRows) {
  // A tree in memory of many folders, so that the walk lasts long enough to be interrupted.
  testsupport::TempTree big = testsupport::TempTree::inMemory();
  for (int i = 0; i < 400; ++i) testsupport::FillFolder(big.path("d" + std::to_string(i)), 250);
  std::ofstream(side.path("system/drives.map"), std::ios::app)
      << "D: " << big.root().string() << " fixed\n";
  writeSettings("[ZodeRarodev]\nGroup 1 Checked=0\n");

  const pid_t pid = start({"clean", "D:", "--mask", "*.tmp", "--threads", "4"});
  ASSERT_NE(pid, 0);

  // The walk's threads exist only while it runs: interrupt as soon as they are there (and
  // the tool catches SIGINT: a sanitizer's thread of its own may be there from the start).
  const pid_t worker = clitest::WorkerOf(pid);
  bool sawWorkers = false;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (testsupport::ThreadsOf(worker) > 1 && CatchesSigint(worker)) {
      sawWorkers = true;
      kill(pid, SIGINT);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(sawWorkers) << "the walk ended before it could be interrupted";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(clitest::ReadAll(side.path("out")), "");
}

}  // namespace
