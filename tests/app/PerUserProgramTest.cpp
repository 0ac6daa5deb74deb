// The real program as users start it on a shared machine: each user (a bare uid through
// setpriv, with a HOME and runtime folder of its own) gets its own settings folder and its
// own window; a second start on the same display hands over, a start on another display
// gets its own window. Needs root (to act as other users) and setpriv.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/linux/InstanceSocket.h"
#include "support/TempTree.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A user of the test: a bare uid with a home and a runtime folder of its own.
struct User {
  uid_t uid;
  fs::path home;
  fs::path runtime;
  std::string socket(const std::string& display) const {
    return platform::native::instanceSocketPath(
        runtime.string(), platform::native::instanceDisplay(display.c_str(), nullptr, ""), uid);
  }
  fs::path settings() const { return home / ".config/tarnwick95/Quarl95v42.ini"; }
};

class PerUserProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as other users needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs setpriv";
    ::chmod(tree.root().c_str(), 0755);  // the bare uids must reach their folders
    // ... and the program, wherever the build tree lies (a checkout in a private folder is
    // closed to them): they start a copy of it.
    program = tree.root() / "tarnwick95";
    fs::copy_file(TARNWICK95_PATH, program);
    ::chmod(program.c_str(), 0755);
  }
  void TearDown() override {
    for (pid_t pid : running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  User makeUser(uid_t uid) {
    User user{uid, tree.folder("home-" + std::to_string(uid)),
              tree.folder("run-" + std::to_string(uid))};
    for (const fs::path& folder : {user.home, user.runtime}) {
      ::chown(folder.c_str(), uid, uid);
      ::chmod(folder.c_str(), 0700);
    }
    return user;
  }

  // Starts the program as `user` on `display` with a clean environment.
  pid_t start(const User& user, const std::string& display) {
    const std::string uid = std::to_string(user.uid);
    std::vector<std::string> args = {"/usr/bin/setpriv",
                                     "--reuid=" + uid,
                                     "--regid=" + uid,
                                     "--clear-groups",
                                     "/usr/bin/env",
                                     "-i",
                                     "HOME=" + user.home.string(),
                                     "XDG_RUNTIME_DIR=" + user.runtime.string(),
                                     "DISPLAY=" + display,
                                     "QT_QPA_PLATFORM=offscreen",
                                     "PATH=/usr/bin:/bin",
                                     program.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (pid > 0) running.push_back(pid);
    return pid;
  }

  // The exit status once the process has ended within `limit`; -1 while it still runs.
  int waitEnd(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(running, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return -1;
  }

  static bool waitFor(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Sends one line to a running instance and returns its answer.
  static std::string tell(const std::string& socketPath, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      char buffer[16];
      ssize_t got;
      while ((got = ::read(fd, buffer, sizeof buffer)) > 0) answer.append(buffer, got);
    }
    ::close(fd);
    return answer;
  }

  testsupport::TempTree tree;
  fs::path program;
  std::vector<pid_t> running;
};

TEST_F(PerUserProgram, FreshUserGetsOwnSettingsAndEachUserAndDisplayItsOwnWindow) {
  const User anna = makeUser(4242);
  const User boris = makeUser(4343);

  // A fresh user: the window's close writes ~/.config/tarnwick95/Quarl95v42.ini, private.
  const pid_t first = start(anna, ":5");
  ASSERT_TRUE(waitFor(anna.socket(":5"))) << "the program did not start";
  EXPECT_EQ(tell(anna.socket(":5"), "close\n"), "ok\n");
  EXPECT_EQ(waitEnd(first, 20s), 0);
  struct stat info {};
  ASSERT_EQ(::stat(anna.settings().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, anna.uid);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(anna.settings().parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, anna.uid);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::exists(anna.home / ".config/autostart/tarnwick95.desktop"));

  // With one instance asked for: the same display hands over, another display does not,
  // and another user on the same display has a window of its own.
  std::string text;
  {
    std::ifstream in(anna.settings());
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string key = "\nOnly One Instance of Quarler=";
  const std::size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, text.find('\n', at + 1) - at, key + "1");
  std::ofstream(anna.settings(), std::ios::trunc) << text;

  const pid_t onFive = start(anna, ":5");
  ASSERT_TRUE(waitFor(anna.socket(":5")));
  const pid_t again = start(anna, ":5.0");
  EXPECT_EQ(waitEnd(again, 20s), 0) << "a second start on the same display hands over";
  const pid_t onSix = start(anna, ":6");
  ASSERT_TRUE(waitFor(anna.socket(":6"))) << "another display gets its own window";
  const pid_t other = start(boris, ":5");
  ASSERT_TRUE(waitFor(boris.socket(":5"))) << "another user gets its own window";
  EXPECT_EQ(waitEnd(onFive, 0ms), -1);
  EXPECT_EQ(waitEnd(onSix, 0ms), -1);
  EXPECT_EQ(waitEnd(other, 0ms), -1);

  for (const std::string& socket : {anna.socket(":5"), anna.socket(":6"), boris.socket(":5")})
    EXPECT_EQ(tell(socket, "close\n"), "ok\n");
  EXPECT_EQ(waitEnd(onFive, 20s), 0);
  EXPECT_EQ(waitEnd(onSix, 20s), 0);
  EXPECT_EQ(waitEnd(other, 20s), 0);
  ASSERT_EQ(::stat(boris.settings().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, boris.uid);
}

}  // namespace
