#pragma once
// The test double of platform::DirectoryReaders: a number per folder prefix, and a record of
// every folder asked about.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/DirectoryReaders.h"

namespace platform::fake {

class FakeDirectoryReaders : public DirectoryReaders {
 public:
  explicit FakeDirectoryReaders(int fallback = 16) : fallback_(fallback) {}

  // Folders at or below `prefix` get `readers` (the longest matching prefix wins).
  void set(const std::string& prefix, int readers) { byPrefix_[prefix] = readers; }

  int readersFor(const std::string& path) const override {
    std::lock_guard<std::mutex> lock(mutex_);
    asked_.push_back(path);
    int readers = fallback_;
    std::size_t longest = 0;
    for (const auto& [prefix, count] : byPrefix_) {
      const bool below =
          path.compare(0, prefix.size(), prefix) == 0 &&
          (path.size() == prefix.size() || path[prefix.size()] == '/' || prefix.back() == '/');
      if (below && prefix.size() >= longest) {
        longest = prefix.size();
        readers = count;
      }
    }
    return readers;
  }

  std::vector<std::string> asked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return asked_;
  }

 private:
  int fallback_;
  std::map<std::string, int> byPrefix_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> asked_;
};

}  // namespace platform::fake
