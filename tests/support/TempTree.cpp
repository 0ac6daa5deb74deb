/*
 * Creates a uniquely named folder below a base folder with mkdtemp, builds everything under that
 * root, and removes it all on destruction. Each builder joins its relative path to the root and
 * creates missing parent folders first, so a test can name a deep path at once.
 */
#include "support/TempTree.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

TempTree::TempTree() : TempTree(fs::temp_directory_path()) {}

TempTree::TempTree(const fs::path& base) {
  // mkdtemp rewrites the six X in place, so the pattern lives in a writable string that then
  // becomes the root.
  std::string pattern = (base / "tarnwick-tree-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary tree");
  root_ = pattern;
}

TempTree TempTree::inMemory() {
  // When /dev/shm is missing or not writable, the tree goes into the default temporary folder.
  if (access("/dev/shm", W_OK) == 0) return TempTree("/dev/shm");
  return TempTree();
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Unreadable or read-only folders left by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(root_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Links to folders are skipped, so permissions outside the tree are never changed; folders get
    // owner rights back so remove_all can enter them.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(root_, ignored);
}

fs::path TempTree::file(const std::string& relative, std::size_t size) {
  fs::path target = root_ / relative;
  fs::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::string content(size, 'x');
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return target;
}

fs::path TempTree::folder(const std::string& relative) {
  fs::path target = root_ / relative;
  fs::create_directories(target);
  return target;
}

fs::path TempTree::symlink(const std::string& relative, const fs::path& target) {
  fs::path link = root_ / relative;
  fs::create_directories(link.parent_path());
  fs::create_symlink(target, link);
  return link;
}

void TempTree::setReadOnly(const std::string& relative) {
  // Only the write bits go; read and execute stay, so the entry can still be listed and read.
  fs::permissions(root_ / relative,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

}  // namespace testsupport
