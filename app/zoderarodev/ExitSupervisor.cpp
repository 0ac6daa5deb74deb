#include "app/zoderarodev/ExitSupervisor.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace cli {
namespace {

constexpr int kPassedOn[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

volatile sig_atomic_t worker = 0;  // in the supervisor: the worker's process id
int toSupervisor = -1;             // in the worker: where its status goes

extern "C" void PassOn(int signal, siginfo_t* info, void*) {
  // Sent by a process to this one alone, or to the group (the worker has its copy then). The
  // terminal's signals (SI_KERNEL) reached the worker directly.
  const int code = info ? info->si_code : SI_USER;
  if (worker > 0 && (code == SI_USER || code == SI_QUEUE || code == SI_TKILL)) kill(worker, signal);
}

// Ends this process the way the worker ended: killed by the same signal (without a second
// core file), or with the same exit status.
[[noreturn]] void EndAsTheWorkerDid(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : SIGKILL;
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  kill(getpid(), signal);
  _exit(128 + signal);
}

// The supervisor: waits for the worker's status, or for its end when it gives none.
[[noreturn]] void Supervise(pid_t child, int fromWorker) {
  // The worker's end is watched apart from the pipe: a helper process of its own, held in a
  // mount, may keep a copy of the pipe's writing end open after the worker died.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  for (;;) {
    pollfd ready[2] = {{fromWorker, POLLIN, 0}, {ended, POLLIN, 0}};
    if (poll(ready, ended >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready[0].revents != 0) {
      unsigned char status = 0;
      const ssize_t got = read(fromWorker, &status, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got == 1) _exit(status);
      break;  // the worker ended without a word
    }
    if (ended >= 0 && ready[1].revents != 0) break;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) _exit(1);
  }
  EndAsTheWorkerDid(status);
}

// `fd` moved above standard input, output and error (which the caller may have closed, and
// which the worker points elsewhere at its end).
int AboveStandardFds(int fd) {
  if (fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

// Points standard input, output and error at /dev/null.
void StandardFdsToNowhere() {
  const int nowhere = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nowhere < 0) return;
  for (int fd = 0; fd <= 2; ++fd) dup2(nowhere, fd);
  if (nowhere > 2) close(nowhere);
}

// Whether the calling process has a thread besides the calling one (true when it cannot
// tell).
bool OtherThreads() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return true;
  int count = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count != 1;
}

}  // namespace

void SplitOffWorker() {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return;
  channel[0] = AboveStandardFds(channel[0]);
  channel[1] = AboveStandardFds(channel[1]);
  if (channel[0] < 0 || channel[1] < 0) {
    if (channel[0] >= 0) close(channel[0]);
    if (channel[1] >= 0) close(channel[1]);
    return;
  }
  // No signal is handled between the fork and the handlers: it waits, blocked, and goes to
  // the handler (supervisor) or to the disposition the program started with (worker).
  sigset_t passed, before;
  sigemptyset(&passed);
  for (int signal : kPassedOn) sigaddset(&passed, signal);
  sigprocmask(SIG_BLOCK, &passed, &before);
  const pid_t supervisor = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  if (child == 0) {
    close(channel[0]);
    toSupervisor = channel[1];
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor) _exit(1);  // killed before the line above
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  close(channel[1]);
  // The caller's pipes end when the worker lets go of them, whatever the supervisor waits for.
  StandardFdsToNowhere();
  worker = child;
  for (int signal : kPassedOn) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    if (now.sa_handler == SIG_IGN && signal != SIGINT && signal != SIGTERM) continue;
    struct sigaction action {};
    action.sa_sigaction = PassOn;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  Supervise(child, channel[0]);
}

int EndOfWork(int status) {
  if (toSupervisor < 0 || !OtherThreads()) return status;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  StandardFdsToNowhere();
  // From here the worker lives on unseen, and the supervisor's end must not kill it.
  prctl(PR_SET_PDEATHSIG, 0);
  const unsigned char byte = static_cast<unsigned char>(status);
  while (write(toSupervisor, &byte, 1) < 0 && errno == EINTR) {
  }
  close(toSupervisor);
  toSupervisor = -1;
  return status;
}

}  // namespace cli
