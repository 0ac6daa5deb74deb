// The window program as a whole process ended the way a desktop session's end does: on
// SIGTERM or SIGHUP it saves its settings as closing the main window does, and ends cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

#include "platform/linux/InstanceSocket.h"
#include "support/HangFsMount.h"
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
// `errors`, and the variables `more` ("NAME=value", each replacing the test's own); its
// process id once it catches `signal`, or -1.
pid_t StartProgram(const std::string& system, const std::string& errors, int signal,
                   std::vector<std::string> more = {}) {
  // The environment is made before fork(): the child only calls open, dup2 and exec.
  more.push_back("TARNWICK95_SYSTEM_DIR=" + system);
  more.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<std::string> environment = more;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& own : more)
      replaced = replaced || text.rfind(own.substr(0, own.find('=') + 1), 0) == 0;
    if (!replaced) environment.push_back(text);
  }
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that is killed leaves no program behind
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

pid_t StartProgram(const testsupport::TempTree& system, const std::string& errors, int signal) {
  return StartProgram(system.root().string(), errors, signal);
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

namespace {

// The program ends as soon as its window has closed, even with a drive whose mount has
// stopped answering and an optical drive whose read waits in that mount: no thread of it
// waits in a mount or a drive. The hang lasts until the program has ended.
TEST(SessionEnd, TheEndDoesNotWaitForAHungDriveOrAHungCdRead) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testsupport::TempTree system;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  // The optical drive's device, in a folder of /dev/shm private to the test's namespace,
  // leads to a file of the hung mount; D: is the mount's root (a name looked up in it would
  // hold the file's lookup back in the kernel, and the drive's read would never be asked).
  const std::string device = "/dev/shm/tw-hung-cd";
  std::ofstream(system.path("drives.map"))
      << "C: /\nD: " << mount << " remote\nE: " << device << " cdrom\n";

  constexpr int kEnded = 0, kNotEnded = 1, kNotStarted = 2, kNoCdHang = 3, kNoDevice = 4;
  const std::string blocked = control + ".blocked";
  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        if (::mount("tmpfs", "/dev/shm", "tmpfs", 0, "mode=0755") != 0 ||
            symlink((mount + "/a.txt").c_str(), device.c_str()) != 0)
          return kNoDevice;
        std::ofstream(control) << "on";
        const pid_t pid = StartProgram(system, system.path("errors").string(), SIGTERM);
        if (pid <= 0) return kNotStarted;
        // Until the drive's read has met the hang.
        for (int i = 0; i < 3000 && ReadAll(blocked).find("/a.txt\n") == std::string::npos; ++i)
          std::this_thread::sleep_for(10ms);
        if (ReadAll(blocked).find("/a.txt\n") == std::string::npos) {
          kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
          return kNoCdHang;
        }
        kill(pid, SIGTERM);  // closes the main window
        const int status = WaitFor(pid, 30s);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kEnded : kNotEnded;
      },
      std::chrono::seconds(90));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  if (result == kNoDevice) GTEST_SKIP() << "no private /dev/shm for the drive's device";
  ASSERT_NE(result, kNotStarted);
  ASSERT_NE(result, kNoCdHang) << "the optical drive's read never met the hang";
  EXPECT_EQ(result, kEnded) << "the program waited for the hung mount after its window closed: "
                            << ReadAll(system.path("errors").string());
}

}  // namespace

namespace {

// The settings folder on a mount that has stopped answering: the program still starts (the
// settings file, the drive map and the autostart entry are not waited for), says that the
// file did not answer, and at its end withholds the save instead of replacing the user's
// file with defaults. The hang lasts until the program has ended.
TEST(SessionEnd, ASettingsFolderOnAHungMountNeitherStopsTheProgramNorIsOverwritten) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  const std::string errors = side.path("errors").string();

  constexpr int kEnded = 0, kNotEnded = 1, kNotStarted = 2;
  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        std::ofstream(control) << "on";
        const pid_t pid = StartProgram(mount + "/sub", errors, SIGTERM);
        if (pid <= 0) return kNotStarted;
        kill(pid, SIGTERM);
        const int status = WaitFor(pid, 30s);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kEnded : kNotEnded;
      },
      std::chrono::seconds(60));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_NE(result, kNotStarted);
  const std::string said = ReadAll(errors);
  EXPECT_EQ(result, kEnded) << "the program waited for its hung settings folder: " << said;
  EXPECT_NE(said.find("neodpověděl"), std::string::npos) << said;
  EXPECT_NE(said.find("Nastavení se neuložilo"), std::string::npos) << said;
  EXPECT_EQ(said.find("Unable to write"), std::string::npos) << said;
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the start never met the hang";
}

}  // namespace

namespace {

// The state letter of `pid` ('Z': its main thread has ended, other threads are left), 0
// when it is gone.
char StateOf(pid_t pid) {
  const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// Whether a program answers on the single-instance socket `path` (within 2 s).
bool Answers(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      write(fd, "find\n", 5) == 5) {
    char buffer[16];
    for (pollfd ready{fd, POLLIN, 0}; poll(&ready, 1, 2000) == 1;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }
  close(fd);
  return answer == "ok\n";
}

// A program whose process stays after its end, because a thread of it waits in a mount that
// stopped answering (as a search's reader left there does), has let go of what a new start
// needs by the time its main thread ends: the single-instance socket is closed and its file
// removed, and the settings are saved. So a new start with "Only One Instance" on comes up
// as the one instance, neither handing over to the held process nor waiting for its answer.
TEST(SessionEnd, AProgramHeldByAHungMountAfterItsEndLeavesTheWayFreeForANewStart) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
#ifndef HOLDINSTAT_PATH
  GTEST_SKIP() << "built without the preloaded thread holder";
#else
  testsupport::TempTree system;
  testsupport::TempTree side;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  const std::string runtime = side.folder("run").string();
  chmod(runtime.c_str(), 0700);
  const std::string socket = platform::native::instanceSocketPath(runtime, "offscreen", geteuid());
  const std::string settings = system.path("Quarl95v42.ini").string();
  std::ofstream(settings) << "[Config]\nOnly One Instance of Quarler=1\n";
  std::ofstream(system.path("drives.map")) << "C: " << side.folder("c").string() << " fixed\n";
  const std::vector<std::string> session = {"XDG_RUNTIME_DIR=" + runtime,
                                            "DISPLAY=", "WAYLAND_DISPLAY="};
  std::vector<std::string> held = session;
  held.insert(held.end(), {"LD_PRELOAD=" HOLDINSTAT_PATH, "HOLD_IN_STAT=" + mount + "/sub",
                           // The preloaded library comes before the sanitizer's runtime, and
                           // a leak check at the end would wait for the held thread.
                           "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});

  constexpr int kRan = 0, kNotStarted = 1, kNeverHeld = 2, kNotLingering = 3, kNotEnded = 4;
  const int result = testsupport::RunWithHangFs(
      mount, control,
      [&] {
        std::ofstream(control) << "/sub";
        const pid_t first =
            StartProgram(system.root().string(), side.path("errors1").string(), SIGTERM, held);
        if (first <= 0) return kNotStarted;
        if (!testsupport::Within30s([&] {
              return std::filesystem::exists(socket) &&
                     ReadAll(control + ".blocked").find("/sub\n") != std::string::npos;
            })) {
          kill(first, SIGKILL);
          return kNeverHeld;
        }
        kill(first, SIGTERM);
        // Its main thread ends; the process stays, held by the thread in the mount.
        const bool lingers = testsupport::Within30s([&] { return StateOf(first) == 'Z'; }) &&
                             waitpid(first, nullptr, WNOHANG) == 0;
        std::ofstream(side.path("facts"))
            << "socket file " << (std::filesystem::exists(socket) ? "left" : "removed")
            << ", settings "
            << (ReadAll(settings).find("[Panel]") != std::string::npos ? "saved" : "not saved");
        const pid_t second = lingers ? StartProgram(system.root().string(),
                                                    side.path("errors2").string(), SIGTERM, session)
                                     : -1;
        // The new start is the one instance when it answers on the socket.
        const bool listens = second > 0 && testsupport::Within30s([&] { return Answers(socket); });
        std::ofstream(side.path("second")) << (listens ? "listens" : "does not listen");
        const int secondEnd = second > 0 ? (kill(second, SIGTERM), WaitFor(second, 30s)) : 0;
        const bool stillHung = std::filesystem::exists(control);
        ::unlink(control.c_str());
        const int firstEnd = WaitFor(first, 30s);
        if (!lingers || !stillHung) return kNotLingering;
        return firstEnd == -1 || secondEnd == -1 ? kNotEnded : kRan;
      },
      std::chrono::seconds(120));
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_NE(result, kNotStarted);
  ASSERT_NE(result, kNeverHeld) << "the program never listened or never met the hang: "
                                << ReadAll(side.path("errors1"));
  ASSERT_NE(result, kNotLingering) << "the held thread did not keep the process";
  EXPECT_EQ(result, kRan) << "a program did not end";
  EXPECT_EQ(ReadAll(side.path("facts")), "socket file removed, settings saved");
  EXPECT_EQ(ReadAll(side.path("second")), "listens") << ReadAll(side.path("errors2"));
#endif
}

}  // namespace
