// zoderarodev on a machine where a mount has stopped answering (tests/support/HangFsMount.h):
// whether the hung drive is searched or not, and however the run ends, its caller gets the
// exit status and the end of standard output while the mount still blocks, although a
// thread or a helper process of the tool is held in it until it answers.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>

#include <fstream>

#include "CliFixture.h"
#include "support/HangFsMount.h"

namespace {

using clitest::CliTest;
using namespace std::chrono_literals;

// Whether a thread of `pid` waits in the FUSE file system for an answer.
bool BlockedInFuse(pid_t pid) {
  std::error_code error;
  for (auto it =
           std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error);
       it != std::filesystem::directory_iterator(); it.increment(error))
    if (clitest::ReadAll(it->path() / "wchan").find("request_wait_answer") != std::string::npos)
      return true;
  return false;
}

// The state letter of `pid` ('Z' a zombie, 'T' stopped), 0 when it is gone.
char StateOf(pid_t pid) {
  const std::string stat = clitest::ReadAll("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// Reads `fd` to its end, for at most 30 s; false when the end did not come.
bool ReadToEnd(int fd, std::string& text) {
  for (int round = 0; round < 3000; ++round) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 10) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  return false;
}

// How a run is ended.
enum class End {
  Itself,
  CtrlCOnTheTerminal,
  SigintToTheGroup,
  SigintToThePid,
  SigtermToThePid,
  SighupToThePid,
};

struct Case {
  const char* name;
  std::vector<std::string> arguments;
  const char* hang;  // what the control file says ("on": the whole mount)
  End end;
  int status;                // expected exit status
  const char* printed = "";  // a text standard output has
};

// A drive D: on the FUSE mount beside C:. Each run's caller must have the exit status and the
// end of standard output while the mount still blocks; the hang is lifted only then.
TEST_F(CliTest, TheCallerGetsTheStatusAndTheOutputsEndWhileAHungMountHoldsTheTool) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  std::ofstream(side.path("system/drives.map"))
      << "C: " << drive.root().string() << " fixed\nD: " << mount << " remote\n";
  drive.file("old.tmp", 10);

  const std::vector<Case> cases = {
      // The hung drive is not searched: its query's helper process stays held.
      {"hung drive not searched",
       {"clean", "C:", "--mask", "*.tmp"},
       "on",
       End::Itself,
       0,
       "old.tmp"},
      // Only the share's folder "sub" stops answering: the drive is listed and searched, its
      // reader of "sub" misses the walk's deadline (10 s) and stays held, and the mount counts
      // as hung from then on: nothing is found.
      {"search of the hung drive", {"clean", "D:", "--mask", "*.txt"}, "/sub", End::Itself, 3},
      {"Ctrl+C", {"clean", "D:", "--mask", "*.txt"}, "/sub", End::CtrlCOnTheTerminal, 130},
      {"SIGINT to the group",
       {"clean", "D:", "--mask", "*.txt"},
       "/sub",
       End::SigintToTheGroup,
       130},
      {"SIGINT to the pid", {"clean", "D:", "--mask", "*.txt"}, "/sub", End::SigintToThePid, 130},
      {"SIGTERM to the pid", {"clean", "D:", "--mask", "*.txt"}, "/sub", End::SigtermToThePid, 130},
      // A hang-up (a remote shell that went away) stops the run as Ctrl+C does, instead of
      // killing it wherever it is (in the middle of a copy to another file system).
      {"SIGHUP to the pid", {"clean", "D:", "--mask", "*.txt"}, "/sub", End::SighupToThePid, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    constexpr int kRan = 0, kNoStart = 1, kNeverBlocked = 2, kNoStatus = 3, kNoEnd = 4,
                  kHangGone = 5;
    const int result = testsupport::RunWithHangFs(mount, control, [&] {
      // The worker, left behind by the tool, becomes this process's child to be reaped.
      prctl(PR_SET_CHILD_SUBREAPER, 1);
      std::ofstream(control) << c.hang;
      int master = -1, slave = -1, out[2];
      // Nothing but standard output and the terminal reaches the tool.
      if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return kNoStart;
      fcntl(master, F_SETFD, FD_CLOEXEC);
      fcntl(slave, F_SETFD, FD_CLOEXEC);
      terminal = ptsname(master);
      outFd = out[1];
      const pid_t tool = start(c.arguments);
      close(out[1]);
      const pid_t worker = tool ? clitest::WorkerOf(tool) : 0;
      if (!worker) return kNoStart;
      if (c.end != End::Itself) {
        // Until the file system holds the worker's call on "sub" (any call shows in the
        // worker's threads while it is under way).
        if (!testsupport::Within30s([&] {
              return clitest::ReadAll(control + ".blocked").find("/sub") != std::string::npos &&
                     BlockedInFuse(worker);
            })) {
          kill(tool, SIGKILL);
          return kNeverBlocked;
        }
        if (c.end == End::CtrlCOnTheTerminal) (void)!write(master, "\x03", 1);
        if (c.end == End::SigintToTheGroup) kill(-tool, SIGINT);
        if (c.end == End::SigintToThePid) kill(tool, SIGINT);
        if (c.end == End::SigtermToThePid) kill(tool, SIGTERM);
        if (c.end == End::SighupToThePid) kill(tool, SIGHUP);
      }
      const int status = testsupport::WaitOrKill(tool, 30s);
      std::string printed;
      const bool outputEnded = status != -1 && ReadToEnd(out[0], printed);
      // Checked while the mount still blocks: only then is the hang lifted.
      const bool stillHung = std::filesystem::exists(control);
      ::unlink(control.c_str());
      // A worker that did not hand its status over was reaped by the tool; one that did is
      // this process's child now.
      if (waitpid(worker, nullptr, WNOHANG) == 0) testsupport::WaitOrKill(worker, 30s);
      close(out[0]);
      close(master);
      close(slave);
      std::ofstream(side.path("status")) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
      std::ofstream(side.path("printed")) << printed;
      return status == -1 ? kNoStatus : !outputEnded ? kNoEnd : !stillHung ? kHangGone : kRan;
    });
    if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
    if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
    ASSERT_NE(result, kNoStatus) << "the caller waited for the hung mount: "
                                 << clitest::ReadAll(side.path("err"));
    ASSERT_NE(result, kNoEnd) << "standard output stayed open while the mount was hung";
    ASSERT_EQ(result, kRan) << clitest::ReadAll(side.path("err"));
    EXPECT_TRUE(std::filesystem::exists(control + ".blocked")) << "the run never met the hang";
    EXPECT_EQ(clitest::ReadAll(side.path("status")), std::to_string(c.status))
        << clitest::ReadAll(side.path("err"));
    EXPECT_NE(clitest::ReadAll(side.path("printed")).find(c.printed), std::string::npos);
    std::filesystem::remove(control + ".blocked");
  }
}

// A worker that dies is reported as a shell reports a killed program: the tool the caller
// started ends by the same signal.
TEST_F(CliTest, AWorkerThatIsKilledIsReportedByTheToolsEnd) {
  const std::string unavailable = testsupport::HangFsUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  const std::string mount = side.folder("mnt").string();
  const std::string control = side.path("hang").string();
  std::ofstream(side.path("system/drives.map"))
      << "C: " << drive.root().string() << " fixed\nD: " << mount << " remote\n";

  constexpr int kStopped = 0, kNoStart = 1, kNotStopped = 2;
  const int result = testsupport::RunWithHangFs(mount, control, [&] {
    // The hung drive's query keeps the run going for its deadline: long enough to stop it.
    std::ofstream(control) << "on";
    const pid_t tool = start({"clean", "C:"});
    const pid_t worker = tool ? clitest::WorkerOf(tool) : 0;
    if (!worker) return kNoStart;
    kill(worker, SIGSTOP);
    const bool stopped = testsupport::Within30s([&] { return StateOf(worker) == 'T'; });
    kill(worker, SIGKILL);
    const int status = testsupport::WaitOrKill(tool, 30s);
    std::ofstream(side.path("status"))
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(status));
    return stopped ? kStopped : kNotStopped;
  });
  if (result == testsupport::kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  if (result == testsupport::kNoMount) GTEST_SKIP() << "mounting the FUSE file system refused";
  ASSERT_EQ(result, kStopped) << "the run ended before it could be stopped";
  EXPECT_EQ(clitest::ReadAll(side.path("status")), "signal " + std::to_string(SIGKILL));
}

}  // namespace
