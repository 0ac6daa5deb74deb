#include "support/RandomTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

const char* const kNames[] = {"x.tmp",     "Y.BAK",    "z.log",
                              "notes.txt", "README",   "~old.tmp",
                              "same.dat",  "Same.DAT", "příliš žluťoučký.tmp",
                              "a b.bak",   "core",     "win386.swp",
                              "data.chk",  "big.iso"};

class Builder {
 public:
  Builder(const fs::path& root, unsigned seed) : root_(root), random_(seed) {}

  RandomTreeStats build() {
    fs::create_directories(root_);
    folder(root_, 0);
    // A chain of many levels, with a file at its end.
    fs::path chain = root_ / "chain";
    for (int i = 0; i < 60; ++i) chain /= "c" + std::to_string(i % 3);
    fs::create_directories(chain);
    file(chain / "deep.tmp");
    stats_.folders += 60;
    // Links of every kind, a pipe and a name the walk never shows.
    fs::create_symlink(root_ / "x.tmp", root_ / "link-to-file.tmp");
    fs::create_directory_symlink(root_ / "chain", root_ / "link-to-folder");
    fs::create_symlink(root_ / "nowhere", root_ / "broken.bak");
    fs::create_symlink(root_ / "loop-b", root_ / "loop-a.tmp");
    fs::create_symlink(root_ / "loop-a.tmp", root_ / "loop-b");
    mkfifo((root_ / "pipe.tmp").c_str(), 0644);
    file(root_ / "back\\slash.tmp");
    // A folder treated as another file system, and one only root may read.
    folder(root_ / "mnt", 3);
    folder(root_ / "closed", 3);
    fs::permissions(root_ / "closed", fs::perms::none);
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    return stats_;
  }

 private:
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void file(const fs::path& path) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // Mostly small, some above a megabyte; sparse, so they cost no disk.
    const off_t size =
        below(8) == 0 ? static_cast<off_t>(below(4)) * 1048576 + below(1000) : below(5000);
    if (ftruncate(fd, size) != 0) {
    }
    // Dates in a few distinct days, so that twins by date both match and differ.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = 1600000000 + below(3) * 86400;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    futimens(fd, times);
    ::close(fd);
    ++stats_.files;
  }

  void folder(const fs::path& path, int depth) {
    fs::create_directories(path);
    ++stats_.folders;
    // No folder is left empty: the standard clean removes empty folders it may empty, and a
    // tree must stay the same from one search to the next.
    const int files = 1 + below(9);
    for (int i = 0; i < files; ++i) {
      std::string name = kNames[below(sizeof kNames / sizeof *kNames)];
      if (below(3) == 0) name = std::to_string(below(50)) + name;
      file(path / name);
    }
    if (depth >= 5 || stats_.folders > 120) return;
    const int subfolders = depth == 0 ? 6 : below(5);
    for (int i = 0; i < subfolders; ++i)
      folder(path / ("d" + std::to_string(depth) + "_" + std::to_string(below(100))), depth + 1);
  }

  fs::path root_;
  std::mt19937 random_;
  RandomTreeStats stats_;
};

}  // namespace

RandomTreeStats BuildRandomTree(const fs::path& root, unsigned seed) {
  return Builder(root, seed).build();
}

void FillFolder(const fs::path& folder, int count) {
  fs::create_directories(folder);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  for (int i = 0; i < count; ++i) {
    const std::string name = "f" + std::to_string(i) + (i % 2 ? ".dat" : ".tmp");
    int fd = openat(dir, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  ::close(dir);
}

}  // namespace testsupport
