#pragma once
// The command-line tool run as a whole process: drive C: mapped onto a temporary tree, a
// system directory for the settings file, and a temporary directory outside every drive.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempTree.h"

extern char** environ;

namespace clitest {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The worker of a tool started as `tool`: the process that does the run (the one started
// only waits for it and passes its end on). 0 when none appeared within 30 s.
inline pid_t WorkerOf(pid_t tool) {
  const std::string children =
      "/proc/" + std::to_string(tool) + "/task/" + std::to_string(tool) + "/children";
  for (int i = 0; i < 30000; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
    std::ifstream list(children);
    pid_t worker = 0;
    if (list >> worker && worker > 0) return worker;
  }
  return 0;
}

// A drive C: mapped onto a temporary tree, a system directory for the settings file, and a
// temporary directory outside every drive so the emptying of it finds nothing by default.
class CliTest : public ::testing::Test {
 protected:
  testsupport::TempTree drive;
  testsupport::TempTree side;  // system directory, temporary directory, move targets, output
  std::string systemDir;       // TARNWICK95_SYSTEM_DIR; side's "system" unless a test sets it
  std::vector<std::string> moreVariables;  // further "NAME=value" entries of the environment
  // Set before start(): standard output goes to this descriptor instead of the file "out";
  // a terminal's path (a pseudo-terminal) becomes standard input and the controlling
  // terminal of a session of the tool's own.
  int outFd = -1;
  std::string terminal;

  void SetUp() override {
    side.folder("system");
    side.folder("tmp");
    std::ofstream(side.path("system/drives.map")) << "C: " << drive.root().string() << " fixed\n";
  }

  void writeSettings(const std::string& text) {
    std::ofstream(side.path("system/Quarl95v42.ini")) << text;
  }

  // Starts the tool with `arguments`, its output going to the files "out" and "err" of
  // `side`; returns its process id (0 when it could not be started).
  pid_t start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ZODERARODEV_PATH);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string system = systemDir.empty() ? side.path("system").string() : systemDir;
    std::vector<std::string> variables{"TARNWICK95_SYSTEM_DIR=" + system,
                                       "TMPDIR=" + side.path("tmp").string(), "LC_ALL=C"};
    variables.insert(variables.end(), moreVariables.begin(), moreVariables.end());
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    const std::string outFile = side.path("out").string(), errFile = side.path("err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
      posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The stop signals keep their default actions, as a shell starts the tool, whatever the
    // test run inherited (nohup ignores SIGHUP, which the tool then keeps ignoring).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&stopSignals, signal);
    posix_spawnattr_setsigdefault(&attributes, &stopSignals);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (!terminal.empty()) {
      flags |= POSIX_SPAWN_SETSID;
      posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
  }

  Outcome run(std::vector<std::string> arguments) {
    Outcome result;
    if (pid_t pid = start(std::move(arguments))) {
      int status = 0;
      waitpid(pid, &status, 0);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.out = ReadAll(side.path("out"));
    result.err = ReadAll(side.path("err"));
    return result;
  }

  std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  // The tab-separated fields of one row.
  std::vector<std::string> fieldsOf(const std::string& row) {
    std::vector<std::string> result;
    std::stringstream in(row);
    for (std::string field; std::getline(in, field, '\t');) result.push_back(field);
    return result;
  }
};

}  // namespace clitest
