// Builds a tree in which every file has the same name: FILES empty files "same.txt", each in
// a folder of its own, a thousand folders per group folder (TREE/g<k>/<n>/same.txt). Every
// second file has one byte, so a search by name and length finds two groups.
//
//   gen_same_name TREE [files=1000000]
//
// TREE must not exist yet.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE [files]\n", argv[0]);
    return 2;
  }
  const long files = argc > 2 ? std::atol(argv[2]) : 1000000;
  if (mkdir(argv[1], 0755) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const int root = open(argv[1], O_RDONLY | O_DIRECTORY);
  int group = -1;
  for (long i = 0; i < files; ++i) {
    if (i % 1000 == 0) {
      if (group >= 0) close(group);
      const std::string name = "g" + std::to_string(i / 1000);
      mkdirat(root, name.c_str(), 0755);
      group = openat(root, name.c_str(), O_RDONLY | O_DIRECTORY);
    }
    const std::string folder = std::to_string(i % 1000);
    const std::string file = folder + "/same.txt";
    if (mkdirat(group, folder.c_str(), 0755) != 0) {
      std::perror(folder.c_str());
      return 1;
    }
    const int fd = openat(group, file.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0 || (i % 2 == 1 && write(fd, "x", 1) != 1)) {
      std::perror(file.c_str());
      return 1;
    }
    close(fd);
  }
  std::printf("%s: %ld files named same.txt in %ld folders\n", argv[1], files,
              files + files / 1000);
  return 0;
}
