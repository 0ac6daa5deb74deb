// The window program as a whole process ended the way a desktop session's end does: on
// SIGTERM or SIGHUP it saves its settings as closing the main window does, and ends cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iostream>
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

// The program started with `system` as its system directory, its standard error into
// `errors`; its process id once it catches `signal`, or -1.
pid_t StartProgram(const testsupport::TempTree& system, const std::string& errors, int signal) {
  // The environment is made before fork(): the child only calls open, dup2 and exec.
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
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
    execle(TARNWICK95_PATH, TARNWICK95_PATH, static_cast<char*>(nullptr), envp.data());
    _exit(127);
  }
  for (int i = 0; i < 500 && !Catches(pid, signal); ++i) std::this_thread::sleep_for(10ms);
  if (Catches(pid, signal)) return pid;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string ReadAll(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(SessionEnd, SignalOfTheSessionsEndSavesTheSettingsAndEndsTheProgram) {
  for (int signal : {SIGTERM, SIGHUP}) {
    testsupport::TempTree system;
    const std::string settings = system.path("Quarl95v42.ini").string();
    const pid_t pid = StartProgram(system, system.path("errors").string(), signal);
    ASSERT_GT(pid, 0) << "the program never caught signal " << signal;
    ASSERT_FALSE(std::ifstream(settings).good()) << "nothing is saved before the end";

    kill(pid, signal);
    const int status = WaitFor(pid, 30s);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << signal << " ended it with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string saved = ReadAll(settings);
    EXPECT_NE(saved.find("[Config]"), std::string::npos) << "signal " << signal;
    EXPECT_NE(saved.find("[Panel]"), std::string::npos) << "signal " << signal;
  }
}

// A settings path the program cannot use (refused at the start, where its box may still be
// open when the signal comes, or refused by the save) never keeps the program from ending:
// the open box is closed, the save's refusal goes to standard error instead of a box.
TEST(SessionEnd, SettingsPathsThatCannotBeUsedNeverStopTheEnd) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> plant;  // false: cannot be made here
  };
  const std::vector<Case> cases = {
      {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
      {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
      {"read-only file",
       [](const std::string& path) {
         std::ofstream(path) << "[Config]\n";
         return chmod(path.c_str(), 0400) == 0;
       }},
      {"another user's link",
       [](const std::string& path) {
         const std::string target = path + ".target";
         std::ofstream(target) << "[Config]\n";
         return geteuid() == 0 && symlink(target.c_str(), path.c_str()) == 0 &&
                lchown(path.c_str(), 4242, 4242) == 0;
       }},
  };
  for (const Case& c : cases) {
    testsupport::TempTree system;
    const std::string settings = system.path("Quarl95v42.ini").string();
    const std::string errors = system.path("errors").string();
    if (!c.plant(settings)) {
      std::cerr << "skipped: " << c.name << " (needs root)\n";
      continue;
    }
    const pid_t pid = StartProgram(system, errors, SIGTERM);
    ASSERT_GT(pid, 0) << c.name;
    kill(pid, SIGTERM);
    const int status = WaitFor(pid, 30s);
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " ended with status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.name;
    EXPECT_NE(ReadAll(errors).find("Unable to write to Quarl95v42.ini"), std::string::npos)
        << c.name << ": " << ReadAll(errors);
  }
}

}  // namespace
