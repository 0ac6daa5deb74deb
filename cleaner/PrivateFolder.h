#pragma once
// The private-folder detour of the file actions.
//
// POSIX has no "unlink this descriptor": deleting or moving a file is always done by name,
// so in a folder that someone else may change, a name checked a moment ago may name another
// file by the time it is removed. In such a folder an action therefore first renames the
// name into a folder of the user's own on the same mount (which nobody else can touch),
// checks there that it is still the file the search found, and only then removes or moves
// it; anything else goes back to where it came from, never replacing a name.
//
// The private folder is ".tarnwick95-UID" at the root of the file's mount, else in the
// nearest folder above the file that belongs to the user, else in the user's home; it must
// be a real folder of the user's own that no one else may enter (a link or a foreign folder
// of that name is refused). Before each parking a small record beside the parked entry
// ("NAME.place") says where it came from, so a run that was killed meanwhile leaves nothing
// lost: the next run that uses the private folder puts the entry back and reports it.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cleaner/DirList.h"
#include "cleaner/UniqueFd.h"

namespace cleaner {

// True when someone other than `me` and root may rename or remove entries of a folder with
// status `folder`: it belongs to someone else, or it has its group or other write bit set and
// is not sticky.
bool OthersMayChangeEntries(const struct stat& folder, uid_t me);

// The id of the mount that holds the open file `fd` (a number made from the device where the
// kernel gives no mount id); nothing when it cannot be read.
std::optional<std::uint64_t> MountIdOf(int fd);

// The top folder of the mount that holds the folder open as `folderFd`, found by walking ".."
// without leaving the mount (an O_PATH handle); empty when it cannot be found.
UniqueFd MountRootOf(int folderFd);

// Where a parked entry came from.
struct ParkedPlace {
  std::string folderPath;  // native path of its folder, for finding it again and for reports
  FileIdentity folder;     // that folder's identity
  std::string name;        // its name there
};

// The private folders one run uses, one per mount, each made and opened once.
class PrivateFolders {
 public:
  // The private folder on the mount of the folder open as `folderFd` (opened, made when
  // missing, and cleared of what an interrupted run left there). -1 when none can be had;
  // `error` then holds the reason's errno (0 when a folder of that name was refused).
  int forFolder(int folderFd, int& error);

  // What was found left over by interrupted runs: one line per entry, the place it was put
  // back to, or where it stays when it could not be put back.
  const std::vector<std::string>& leftovers() const { return leftovers_; }

 private:
  void putBackLeftovers(int privateFd, const std::string& privatePath);

  std::map<std::uint64_t, UniqueFd> byMount_;  // by mount id
  std::vector<std::string> leftovers_;
};

// Renames `name` of `parentFd` into `privateFd` under a fresh name, after writing the record
// of `place`. Returns 0 and sets `parked`, or the errno (nothing changed then). `lock` holds
// the record locked: as long as it is open, no other run takes the entry for a leftover.
int ParkEntry(int privateFd, int parentFd, const ParkedPlace& place, std::string& parked,
              UniqueFd& lock);

// Renames the parked entry back into `parentFd`: under its old name when that is free, else
// under a free name beside it ("NAME.tarnwick95-N"), never replacing anything. Returns the
// name used, or empty when it stays parked (its record then stays too, for the next run).
std::string PutBackParked(int privateFd, const std::string& parked, int parentFd,
                          const std::string& name);

// The path of an open folder, for messages only.
std::string FolderPathOf(int folderFd);

// Drops the record of a parked entry that is gone or was put back.
void ForgetParked(int privateFd, const std::string& parked);

}  // namespace cleaner
