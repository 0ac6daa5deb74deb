// The window program as a whole process ended the way a desktop session's end does: on
// SIGTERM or SIGHUP it saves its settings as closing the main window does, and ends cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempTree.h"

namespace {

using namespace std::chrono_literals;

// True once the process has its own handler for `signal` (the "SigCgt" mask of its status).
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Waits up to `limit` for the child to end; its wait status, or -1 when it did not end.
int WaitFor(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

TEST(SessionEnd, SignalOfTheSessionsEndSavesTheSettingsAndEndsTheProgram) {
  for (int signal : {SIGTERM, SIGHUP}) {
    testsupport::TempTree system;
    const std::string settings = system.path("Quarl95v42.ini").string();
    // The environment is made before fork(): the child only calls exec.
    std::vector<std::string> environment = {"TARNWICK95_SYSTEM_DIR=" + system.root().string(),
                                            "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (text.rfind("TARNWICK95_SYSTEM_DIR=", 0) != 0 && text.rfind("QT_QPA_PLATFORM=", 0) != 0)
        environment.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execle(TARNWICK95_PATH, TARNWICK95_PATH, static_cast<char*>(nullptr), envp.data());
      _exit(127);
    }
    for (int i = 0; i < 500 && !Catches(pid, signal); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(Catches(pid, signal)) << "the program never caught signal " << signal;
    ASSERT_FALSE(std::ifstream(settings).good()) << "nothing is saved before the end";

    kill(pid, signal);
    const int status = WaitFor(pid, 30s);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended it with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::stringstream saved;
    saved << std::ifstream(settings).rdbuf();
    EXPECT_NE(saved.str().find("[Config]"), std::string::npos) << "signal " << signal;
    EXPECT_NE(saved.str().find("[Panel]"), std::string::npos) << "signal " << signal;
  }
}

}  // namespace
