// Builds the benchmark tree: a deterministic (seeded) folder tree of empty files that looks
// like a used disk to the standard clean: mixed-case names, about 1.4 % of the files matching
// the factory masks, dot-files and dot-directories, read-only files and symbolic links.
//
//   gen_tree TREE [files=500000] [directories=50000] [seed=95] [sized=0] [twins=0]
//
// With sized=1 the files get lengths as on a used disk (most small, about 3 % above 1 MB, a
// few of several GB) without taking room: each is only extended (sparse). The names, folders
// and kinds stay those of the same seed without sizes.
// With twins=P (a percentage), about P % of the files share their name with another file
// elsewhere in the tree, as on a real disk (every README, Makefile, __init__.py): that share
// of the files takes its name from a pool of about one name per three such files. The
// folders, kinds and sizes stay those of the same seed without twins.
// TREE must not exist yet. Prints what it made.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kSyllables[] = {"ka", "Re", "dO", "mi", "ST", "lu", "Pa", "ne", "vi", "Xo",
                                  "tr", "Ab", "ce", "Fi", "go", "hU", "ja", "Ze", "qu", "wy"};
const char* const kPlainExtensions[] = {".txt", ".DOC",  ".c",  ".h",      ".Jpg",  ".png",
                                        ".pdf", ".html", ".so", ".py",     ".MP3",  ".cfg",
                                        ".xml", ".o",    "",    ".tar.gz", ".Json", ".md"};
// What the factory group 1 finds: its extensions (any case) and its one full name.
const char* const kJunkEndings[] = {".bak", ".TMP", ".old",  ".Swp",
                                    ".{x}", ".$$$", ".~doc", ".BUD"};

std::string word(std::mt19937_64& rng, int syllables) {
  std::string w;
  for (int i = 0; i < syllables; ++i) w += kSyllables[rng() % std::size(kSyllables)];
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s TREE [files] [directories] [seed] [sized] [twins]\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  const long files = argc > 2 ? std::atol(argv[2]) : 500000;
  const long directories = argc > 3 ? std::atol(argv[3]) : 50000;
  const unsigned long long seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 95;
  std::mt19937_64 rng(seed);
  const bool sized = argc > 5 && std::atoi(argv[5]) != 0;
  std::mt19937_64 sizeRng(seed + 1);  // a stream of its own, so the tree itself is unchanged
  const long twinPercent = argc > 6 ? std::atol(argv[6]) : 0;
  std::mt19937_64 twinRng(seed + 2);  // likewise for the shared names
  const long pool = std::max(1L, files * twinPercent / 300);
  long shared = 0;
  long large = 0;

  if (mkdir(root.c_str(), 0755) != 0) {
    std::perror(root.c_str());
    return 1;
  }
  // Directories: each new one goes below a random earlier one, preferring recent ones so
  // the tree gets depth as well as breadth.
  std::vector<std::string> dirs{root};
  long dotDirs = 0;
  for (long i = 1; i < directories; ++i) {
    std::size_t n = dirs.size();
    std::size_t parent =
        (rng() % 3 == 0) ? rng() % n : n - 1 - rng() % std::min<std::size_t>(n, 40);
    bool dot = rng() % 40 == 0;
    dotDirs += dot;
    std::string path =
        dirs[parent] + "/" + (dot ? "." : "") + word(rng, 2 + rng() % 3) + "_" + std::to_string(i);
    if (mkdir(path.c_str(), 0755) != 0) {
      std::perror(path.c_str());
      return 1;
    }
    dirs.push_back(std::move(path));
  }

  long junk = 0, dotFiles = 0, readOnly = 0, links = 0;
  for (long i = 0; i < files; ++i) {
    const std::string& dir = dirs[rng() % dirs.size()];
    std::string name;
    unsigned roll = rng() % 1000;
    if (roll < 15) {  // 1.5 %: junk by the factory masks
      name = (roll == 0 ? std::string("CHKLIST") : word(rng, 2)) + "_" + std::to_string(i) +
             (roll == 0 ? ".MS" : kJunkEndings[rng() % std::size(kJunkEndings)]);
      ++junk;
    } else {
      bool dot = roll >= 15 && roll < 65;  // 5 %
      dotFiles += dot;
      name = (dot ? "." : "") + word(rng, 1 + rng() % 4) + "_" + std::to_string(i) +
             kPlainExtensions[rng() % std::size(kPlainExtensions)];
    }
    // A file (not a link, not junk) that takes a shared name, unless its folder has it already.
    const bool sharing = twinPercent > 0 && roll >= 15 && roll < 990 &&
                         static_cast<long>(twinRng() % 100) < twinPercent;
    if (sharing) {
      const unsigned long long k = twinRng() % static_cast<unsigned long long>(pool);
      std::mt19937_64 nameRng(k);  // the same name for the same k
      std::string sharedName = word(nameRng, 1 + static_cast<int>(nameRng() % 3)) + "_s" +
                               std::to_string(k) +
                               kPlainExtensions[nameRng() % std::size(kPlainExtensions)];
      struct stat st;
      if (lstat((dir + "/" + sharedName).c_str(), &st) != 0) {
        name = std::move(sharedName);
        ++shared;
      }
    }
    std::string path = dir + "/" + name;
    if (roll >= 990) {  // 1 %: symbolic links, dangling (to a missing name) or to a folder
      std::string target = (roll % 2) ? "missing_" + std::to_string(i) : std::string("..");
      if (symlink(target.c_str(), path.c_str()) == 0) ++links;
      continue;
    }
    bool ro = roll >= 970 && roll < 990;  // 2 %
    int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, ro ? 0444 : 0644);
    if (fd < 0) {
      std::perror(path.c_str());
      return 1;
    }
    if (sized) {
      // Lengths from a few bytes to several GB, most of them small.
      const unsigned long long magnitude = sizeRng() % 1000;
      const int bits = magnitude < 700   ? 4 + static_cast<int>(sizeRng() % 12)   // up to 64 kB
                       : magnitude < 970 ? 16 + static_cast<int>(sizeRng() % 4)   // up to 1 MB
                       : magnitude < 999 ? 20 + static_cast<int>(sizeRng() % 8)   // up to 128 MB
                                         : 30 + static_cast<int>(sizeRng() % 3);  // up to 4 GB
      const off_t length = static_cast<off_t>(sizeRng() % (1ULL << bits));
      if (ftruncate(fd, length) != 0) {
        std::perror(path.c_str());
        return 1;
      }
      large += length > (1 << 20);
    }
    close(fd);
    readOnly += ro;
  }
  std::printf(
      "%s: %ld directories (%ld dot-directories), %ld entries: %ld junk, %ld dot-files, "
      "%ld read-only, %ld symbolic links\n",
      root.c_str(), directories, dotDirs, files, junk, dotFiles, readOnly, links);
  if (sized) std::printf("%ld files above 1 MB\n", large);
  if (twinPercent > 0) std::printf("%ld files named from %ld shared names\n", shared, pool);
  return 0;
}
