#include "platform/linux/FolderFacts.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform::native {

bool queryFolderFacts(const std::string& folder, FolderFacts& facts) {
  facts = FolderFacts{};
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return false;
  const char* path = folder.c_str();
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on: the parent has other threads.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // It keeps nothing of the parent's open: held in a mount, it would keep the caller's
    // pipes (the parent's standard output) and sockets from ending with the parent.
    if (channel[1] > 0) close_range(0, static_cast<unsigned>(channel[1]) - 1, 0);
    close_range(static_cast<unsigned>(channel[1]) + 1, ~0U, 0);
    FolderFacts found;
    struct stat info {};
    found.isDirectory = stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    found.measured = found.isDirectory && statvfs(path, &found.stats) == 0;
    const ssize_t written = write(channel[1], &found, sizeof found);
    _exit(written == static_cast<ssize_t>(sizeof found) ? 0 : 1);
  }
  close(channel[1]);
  FolderFacts found;
  std::size_t got = 0;
  while (got < sizeof found) {
    const ssize_t n = read(channel[0], reinterpret_cast<char*>(&found) + got, sizeof found - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(channel[0]);
  // The child has answered (or died): it ends at once.
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (got != sizeof found) return false;
  facts = found;
  return true;
}

}  // namespace platform::native
