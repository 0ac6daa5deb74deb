#pragma once
// TreeReach: finds the folders of a search's directory tree (DirList) again for the delete
// and move workers, long after the search. A folder is reached from its tree's root one
// name at a time, never through a symbolic link, and every folder on the way must still be
// the one the search saw (device and inode). The root itself is opened from "/" one name
// at a time without following links: the walk stored it already resolved.
//
// Its calls keep the deadline of the calling thread's call slot (CallWatch.h) where it has
// one: a call abandoned there fails (as Gone), and the caller must then check CallAbandoned().
//
// The deepest folders last reached stay open (at most `maxOpen` descriptors), so rows of
// one folder or of neighbouring folders cost no new walk, while a path thousands of levels
// deep is reached with a bounded number of descriptors.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/UniqueFd.h"

namespace cleaner {

class TreeReach {
 public:
  explicit TreeReach(std::size_t maxOpen = 32);

  enum class Outcome {
    Reached,
    Gone,     // a folder on the way no longer exists
    Changed,  // a folder on the way is another folder now, or a link, or no folder
    Failed,   // it cannot be opened (no permission, ...); `systemError` says why
  };
  struct Result {
    int fd = -1;  // an O_PATH descriptor of the folder, owned by the TreeReach; valid until
                  // the next call
    Outcome outcome = Outcome::Failed;
    int systemError = 0;
  };

  // Reaches folder `dir` of `tree` (which must hold it).
  Result open(const std::shared_ptr<const DirList>& tree, std::uint32_t dir);

  // Descriptors held now; never more than maxOpen.
  std::size_t openCount() const { return held_.size(); }

 private:
  struct Held {
    std::uint32_t index;
    std::uint32_t depth;  // 0 for the root
    UniqueFd fd;
  };
  Result fail(Outcome outcome, int systemError);
  void hold(std::uint32_t index, std::uint32_t depth, UniqueFd fd);

  std::size_t maxOpen_;
  std::shared_ptr<const DirList> tree_;
  std::vector<Held> held_;  // each one lies below the one before it
};

}  // namespace cleaner
