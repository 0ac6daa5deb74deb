#include "platform/linux/ProcessStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/DrivePaths.h"

extern char** environ;

namespace platform::native {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::vector<char*> cArguments(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& arg : argv) out.push_back(const_cast<char*>(arg.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the child, between fork and exec: only async-signal-safe calls from here on.
void prepareChild(int stdinFd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  if (stdinFd >= 0) dup2(stdinFd, STDIN_FILENO);
    // Descriptors the parent opened without close-on-exec must not leak into the program.
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  // Kernels before 5.11 lack that call: mark every further descriptor one by one.
  const long limit = sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

// In the child: runs the program with all three standard streams on /dev/null; 127 when it
// cannot run.
[[noreturn]] void execSilenced(int devNull, std::vector<char*>& args) {
  prepareChild(devNull);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  execv(args[0], args.data());
  _exit(127);
}

// This process's environment with the relative folders of PATH left out (an empty entry
// means "."): for a program started in a folder that may be someone else's, where such a
// folder would let the programs it runs by name come from there.
std::vector<std::string> environmentWithAbsolutePath() {
  std::vector<std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string variable = *entry;
    if (variable.rfind("PATH=", 0) == 0) {
      std::string kept;
      std::stringstream list(variable.substr(5));
      for (std::string folder; std::getline(list, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;
        if (!kept.empty()) kept += ':';
        kept += folder;
      }
      variable = "PATH=" + kept;
    }
    variables.push_back(std::move(variable));
  }
  return variables;
}

void writeError(int fd, int error) {
  while (write(fd, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string findProgram(const std::string& name, const std::vector<std::string>& extraFolders) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  std::stringstream list(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(list, folder, ':');)
    folders.push_back(folder.empty() ? "." : folder);
  folders.insert(folders.end(), extraFolders.begin(), extraFolders.end());
  std::string here;  // the current folder, asked once it is needed
  for (std::string folder : folders) {
    // A relative folder counts from the current one now: the program may be started in
    // another folder (the opened file's), where the same relative name is someone else's.
    if (folder[0] != '/') {
      if (here.empty()) {
        char* cwd = getcwd(nullptr, 0);
        here = cwd ? cwd : "";
        free(cwd);
        if (here.empty()) continue;
      }
      folder = folder == "." ? here : JoinNative(here, folder);
    }
    const std::string candidate = JoinNative(folder, name);
    if (isExecutableFile(candidate)) return candidate;
  }
  return {};
}

int startDetached(const std::vector<std::string>& argv, const std::string& workingDirectory) {
  if (argv.empty()) return ENOENT;
  std::vector<char*> args = cArguments(argv);  // built before fork: no allocation in the child
  const char* directory = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
  // A program started in another folder finds nothing by name in it (see above).
  const std::vector<std::string> variables =
      directory ? environmentWithAbsolutePath() : std::vector<std::string>();
  std::vector<char*> environment = cArguments(variables);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);

  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    if (devNull >= 0) close(devNull);
    return error;
  }
  if (child == 0) {
    // The middle process: a new session, one more fork, and gone at once, so the program
    // becomes an orphan that init (or the session's subreaper) reaps.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild < 0) {
      writeError(report[1], errno);
      _exit(1);
    }
    if (grandchild > 0) _exit(0);
    prepareChild(devNull);
    if (directory && chdir(directory) != 0) {
      writeError(report[1], errno);
      _exit(127);
    }
    if (directory)
      execve(args[0], args.data(), environment.data());
    else
      execv(args[0], args.data());
    writeError(report[1], errno);
    _exit(127);
  }

  close(report[1]);
  if (devNull >= 0) close(devNull);
  int error = 0;
  ssize_t got;
  while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  // End of file without a word: the exec closed the pipe, the program runs.
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

int runAndWait(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args = cArguments(argv);
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t child = fork();
  if (child < 0) {
    if (devNull >= 0) close(devNull);
    return -1;
  }
  if (child == 0) execSilenced(devNull, args);
  if (devNull >= 0) close(devNull);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int startAndWatch(const std::vector<std::string>& argv, int waitMilliseconds) {
  if (argv.empty()) return 127;
  std::vector<char*> args = cArguments(argv);  // built before fork: no allocation in the child
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  const int rounds = waitMilliseconds > 0 ? (waitMilliseconds + 19) / 20 : 0;

  const pid_t middle = fork();
  if (middle < 0) {
    if (devNull >= 0) close(devNull);
    return 127;
  }
  if (middle == 0) {
    // The middle process watches the program and reports how it ended as its own exit
    // status; when the time is up it leaves, and the program becomes an orphan.
    setsid();
    const pid_t program = fork();
    if (program < 0) _exit(127);
    if (program == 0) execSilenced(devNull, args);
    const struct timespec step { 0, 20 * 1000 * 1000 };
    for (int round = 0; round <= rounds; ++round) {
      int status = 0;
      const pid_t ended = waitpid(program, &status, WNOHANG);
      if (ended == program) _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
      if (ended < 0 && errno != EINTR) _exit(0);
      if (round < rounds) nanosleep(&step, nullptr);
    }
    _exit(0);
  }
  if (devNull >= 0) close(devNull);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

}  // namespace platform::native
