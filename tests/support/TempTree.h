#pragma once
// Builds small real folder trees for tests: files with given sizes and modes, symbolic
// links, unreadable folders. Everything lives below one temporary root removed at the end.

#include <filesystem>
#include <string>

namespace testsupport {

class TempTree {
 public:
  TempTree();
  // The tree below `base` instead of the temporary folder (e.g. "/dev/shm" for a tree of
  // very many entries, which a disk that discards freed blocks at once makes slow).
  explicit TempTree(const std::filesystem::path& base);
  // In memory where the machine offers /dev/shm, otherwise in the temporary folder.
  static TempTree inMemory();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }

  // Creates the file (and its folders) with `size` bytes of content.
  std::filesystem::path file(const std::string& relative, std::size_t size = 0);
  std::filesystem::path folder(const std::string& relative);
  std::filesystem::path symlink(const std::string& relative, const std::filesystem::path& target);
  void setReadOnly(const std::string& relative);

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport
