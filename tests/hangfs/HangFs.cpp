// hangfs: a tiny FUSE file system for the tests of mounts that stop answering, the way a
// network share does when its server goes away.
//
//   hangfs CONTROL MOUNTPOINT [FUSE options, e.g. -f]
//
// It holds a folder "sub" and a file "a.txt" (three bytes). While the file CONTROL exists,
// every statfs, getattr, readdir, read and unlink blocks until it is removed (an unlink is then
// refused: the file stays). When CONTROL says "readdir", only listings block (the drive
// answers, its listing hangs); when it holds a path ("/sub"), only the calls on that path and
// below it block. Each call that blocks adds the path it asked for as a line to
// CONTROL.blocked, so a test can tell that its program really met the hang, and where.

#define FUSE_USE_VERSION 31
#include <fcntl.h>
#include <fuse.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string control;

// Whether the hang holds a call on `path` now (a listing when `listing`): the control file
// exists and says "readdir" for a listing, names no path, or names one that `path` is or lies
// below.
bool hangs(const char* path, bool listing) {
  std::FILE* file = std::fopen(control.c_str(), "re");
  if (!file) return false;
  char only[256] = {};
  const std::size_t got = std::fread(only, 1, sizeof only - 1, file);
  std::fclose(file);
  if (got >= 7 && std::strncmp(only, "readdir", 7) == 0) return listing;
  if (got == 0 || only[0] != '/') return true;
  only[std::strcspn(only, "\n")] = 0;
  const std::size_t length = std::strlen(only);
  return path && std::strncmp(path, only, length) == 0 &&
         (path[length] == 0 || path[length] == '/');
}

// Waits while the hang holds `path` (null: the file system as a whole).
void holdWhileHung(const char* path = nullptr, bool listing = false) {
  bool marked = false;
  while (hangs(path, listing)) {
    if (!marked) {
      const int fd =
          open((control + ".blocked").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      if (fd >= 0) {
        const std::string line = std::string(path ? path : "/") + "\n";
        [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
        close(fd);
      }
      marked = true;
    }
    usleep(10000);
  }
}

constexpr const char* kFile = "a.txt";
constexpr const char* kFolder = "sub";
constexpr const char* kContent = "abc";

int getAttributes(const char* path, struct stat* info, fuse_file_info*) {
  holdWhileHung(path);
  std::memset(info, 0, sizeof *info);
  if (std::strcmp(path, "/") == 0 || std::strcmp(path + 1, kFolder) == 0) {
    info->st_mode = S_IFDIR | 0755;
    info->st_nlink = 2;
  } else if (std::strcmp(path + 1, kFile) == 0) {
    info->st_mode = S_IFREG | 0644;
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>(std::strlen(kContent));
  } else {
    return -ENOENT;
  }
  return 0;
}

int readFolder(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
               fuse_readdir_flags) {
  holdWhileHung(path, true);
  fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  if (std::strcmp(path, "/") == 0) {
    fill(buffer, kFile, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, kFolder, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  return 0;
}

int openFile(const char* path, fuse_file_info* file) {
  if (std::strcmp(path + 1, kFile) != 0) return -ENOENT;
  if ((file->flags & O_ACCMODE) != O_RDONLY) return -EACCES;
  return 0;
}

int readFile(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  holdWhileHung(path);
  const size_t length = std::strlen(kContent);
  if (static_cast<size_t>(offset) >= length) return 0;
  size = std::min(size, length - static_cast<size_t>(offset));
  std::memcpy(buffer, kContent + offset, size);
  return static_cast<int>(size);
}

int removeFile(const char* path) {
  holdWhileHung(path);
  return -EACCES;
}

int fileSystemStats(const char*, struct statvfs* stats) {
  holdWhileHung();
  std::memset(stats, 0, sizeof *stats);
  stats->f_bsize = stats->f_frsize = 4096;
  stats->f_blocks = 1000;
  stats->f_bfree = stats->f_bavail = 500;
  stats->f_namemax = 255;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: hangfs CONTROL MOUNTPOINT [FUSE options]\n");
    return 2;
  }
  // Started by a test: it ends with the test's process, never left behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  control = argv[1];
  fuse_operations operations{};
  operations.getattr = getAttributes;
  operations.readdir = readFolder;
  operations.open = openFile;
  operations.read = readFile;
  operations.statfs = fileSystemStats;
  operations.unlink = removeFile;
  // FUSE sees the program name and what follows CONTROL.
  argv[1] = argv[0];
  return fuse_main(argc - 1, argv + 1, &operations, nullptr);
}
