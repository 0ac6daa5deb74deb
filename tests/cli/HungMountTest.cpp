// zoderarodev on a machine where a mount has stopped answering (a FUSE file system whose
// statfs, getattr and readdir block, mounted by the test in a mount namespace of its own):
// a hung drive that is not searched never holds the run up.

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "CliFixture.h"

namespace {

using clitest::CliTest;
using namespace std::chrono_literals;

// Exit codes of the child that holds the namespace.
enum ChildResult {
  kRan = 0,           // zoderarodev ended; its exit status is in the file "status"
  kNotEnded = 1,      // zoderarodev still ran when the watchdog struck
  kNoNamespace = 77,  // unshare or making "/" private was refused
  kNoMount = 78,      // the FUSE file system did not come up
};

// No mount of this namespace reaches another one, and none of another reaches this one.
int MakeRootPrivate() { return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr); }

bool Mounted(const std::string& folder) {
  std::ifstream table("/proc/self/mountinfo");
  for (std::string line; std::getline(table, line);)
    if (line.find(" " + folder + " ") != std::string::npos) return true;
  return false;
}

// Waits up to `limit` for `pid`; its wait status, or -1 after killing it.
int WaitOrKill(pid_t pid, std::chrono::seconds limit) {
  int status = 0;
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(10ms))
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

class HungMount : public CliTest {
 protected:
  // In the child: a private mount namespace, the FUSE file system at `mount`, the hang
  // switched on, then zoderarodev with `arguments` under a 30 s watchdog.
  int RunWithHungMount(const std::string& mount, const std::string& control,
                       std::vector<std::string> arguments) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (unshare(CLONE_NEWNS) != 0 || MakeRootPrivate() != 0) return kNoNamespace;
    const pid_t server = fork();
    if (server < 0) return kNoMount;
    if (server == 0) {
      execl(HANGFS_PATH, HANGFS_PATH, control.c_str(), mount.c_str(), "-f", nullptr);
      _exit(127);
    }
    for (int i = 0; i < 1000 && !Mounted(mount); ++i) std::this_thread::sleep_for(10ms);
    int result = kNoMount;
    if (Mounted(mount)) {
      std::ofstream(control) << "on";
      const pid_t tool = start(std::move(arguments));
      const int status = tool ? WaitOrKill(tool, 30s) : -1;
      result = status == -1 ? kNotEnded : kRan;
      std::ofstream(side.path("status")) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    ::unlink(control.c_str());
    kill(server, SIGTERM);
    WaitOrKill(server, 10s);
    umount2(mount.c_str(), MNT_DETACH);
    return result;
  }
};

TEST_F(HungMount, AHungDriveThatIsNotSearchedDoesNotHoldTheRunUp) {
#ifndef HANGFS_PATH
  GTEST_SKIP() << "built without libfuse3: no FUSE test file system";
#else
  if (geteuid() != 0) GTEST_SKIP() << "mounting a FUSE file system here needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no usable /dev/fuse";
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  std::ofstream(side.path("system/drives.map"))
      << "C: " << drive.root().string() << " fixed\nD: " << mount << " remote\n";
  drive.file("old.tmp", 10);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(RunWithHungMount(mount, control, {"clean", "C:", "--mask", "*.tmp"}));
  const int status = WaitOrKill(child, 60s);
  ASSERT_TRUE(WIFEXITED(status)) << "the namespace's child did not end: " << status;
  if (WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(WEXITSTATUS(status), kRan) << "zoderarodev waited on the hung drive";
  EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the run never met the hang";
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "0") << clitest::ReadAll(side.path("err"));
  EXPECT_NE(clitest::ReadAll(side.path("out")).find("old.tmp"), std::string::npos);
#endif
}

}  // namespace
