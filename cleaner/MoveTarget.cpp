#include "cleaner/MoveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <memory>
#include <set>

#include "cleaner/DrivePathMap.h"
#include "cleaner/TrustedPath.h"
#include "cleaner/WatchedThread.h"

namespace cleaner {
namespace {

bool same(const FileIdentity& a, const struct stat& st) {
  return a.device == static_cast<std::uint64_t>(st.st_dev) &&
         a.inode == static_cast<std::uint64_t>(st.st_ino);
}

// Whether `folder` is "/" or one of `roots`. The roots are asked without a trip to their
// server where the system caches what it knows of them (a mount's root always is), so a
// drive whose server is gone costs nothing here.
bool isDriveRoot(const std::vector<std::string>& roots, const struct stat& folder) {
  for (const std::string& root : roots) {
    struct statx st {};
    if (::statx(AT_FDCWD, root.c_str(), AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_INO, &st) ==
            0 &&
        makedev(st.stx_dev_major, st.stx_dev_minor) == folder.st_dev && st.stx_ino == folder.st_ino)
      return true;
  }
  return false;
}

// The longest part of `native` that exists, for checking a folder not made yet.
std::string existingPart(const std::string& native) {
  std::string part = native;
  struct stat st {};
  while (part.size() > 1 && ::lstat(part.c_str(), &st) != 0) {
    const std::size_t slash = part.rfind('/');
    part = slash == 0 ? "/" : part.substr(0, slash);
  }
  return part;
}

}  // namespace

std::vector<FileIdentity> SearchedRoots(const FoundFileTable& table,
                                        const std::vector<bool>* selected) {
  std::set<const DirList*> seen;
  std::vector<FileIdentity> roots;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (selected && (i >= selected->size() || !(*selected)[i])) continue;
    const std::shared_ptr<const DirList>& tree = TreeOf(table, table.rows[i]);
    if (!tree || !seen.insert(tree.get()).second) continue;
    for (const FileIdentity& root : tree->rootIdentities()) roots.push_back(root);
  }
  return roots;
}

namespace {

// The checks of OpenMoveTarget, on the thread that makes them.
MoveTarget checkMoveTarget(const std::vector<std::string>& driveRoots, const std::string& native,
                           const std::vector<FileIdentity>& searchedRoots, bool create) {
  MoveTarget target;
  const bool exists = create || existingPart(native) == native;
  TrustedDirectory folder =
      OpenTrustedDirectory(exists ? native : existingPart(native), {::geteuid(), create, false});
  switch (folder.error) {
    case TrustedPathError::None:
      break;
    case TrustedPathError::ForeignLink:
      target.refusal = MoveTargetRefusal::ForeignLink;
      return target;
    case TrustedPathError::ForeignOwner:
      // Only the folder itself must be the user's; a folder above it that is not made yet
      // may well lie in someone else's folder the user may write to.
      if (exists) {
        target.refusal = MoveTargetRefusal::ForeignOwner;
        return target;
      }
      return target;
    default:
      target.refusal = MoveTargetRefusal::CannotCreate;
      return target;
  }
  if (!exists) return target;
  if (isDriveRoot(driveRoots, folder.status)) {
    target.refusal = MoveTargetRefusal::DriveRoot;
    return target;
  }
  for (const FileIdentity& root : searchedRoots) {
    if (same(root, folder.status)) {
      target.refusal = MoveTargetRefusal::SearchedFolder;
      return target;
    }
  }
  target.fd = std::move(folder.fd);
  return target;
}

}  // namespace

MoveTarget OpenMoveTarget(platform::Drives& drives, const std::string& native,
                          const std::vector<FileIdentity>& searchedRoots, bool create,
                          const MoveTargetWait& wait) {
  MoveTarget target;
  if (native.empty() || native[0] != '/') {
    target.refusal = MoveTargetRefusal::CannotCreate;
    return target;
  }
  DrivePathMap map(drives);
  std::vector<std::string> roots{"/"};
  for (char letter = 'C'; letter <= 'Z'; ++letter)
    if (!map.root(letter).empty()) roots.push_back(map.root(letter));
  // Held by the checking thread too: one left behind on a hung mount still has all it uses.
  const auto checked = std::make_shared<MoveTarget>();
  const bool inTime =
      WatchedThread(wait.deadline)
          .run(
              [checked, roots, native, searchedRoots, create, before = wait.beforeCheck] {
                if (before) before();
                *checked = checkMoveTarget(roots, native, searchedRoots, create);
              },
              wait.whileWaiting);
  if (!inTime) {
    target.refusal = MoveTargetRefusal::NoAnswer;
    return target;
  }
  return std::move(*checked);
}

std::string MoveTargetRefusalText(MoveTargetRefusal refusal, const std::string& folder) {
  const char* reason = "Adresář pro přesun souborů nelze vytvořit:";
  switch (refusal) {
    case MoveTargetRefusal::ForeignLink:
      reason = "Cesta k adresáři pro přesun souborů vede přes symbolický odkaz jiného uživatele:";
      break;
    case MoveTargetRefusal::ForeignOwner:
      reason = "Adresář pro přesun souborů patří jinému uživateli:";
      break;
    case MoveTargetRefusal::DriveRoot:
      reason = "Do kořenového adresáře jednotky se soubory nepřesouvají:";
      break;
    case MoveTargetRefusal::SearchedFolder:
      reason = "Do prohledávaného adresáře se soubory nepřesouvají:";
      break;
    case MoveTargetRefusal::NoAnswer:
      reason = "Adresář pro přesun souborů neodpovídá:";
      break;
    default:
      break;
  }
  return std::string(reason) + "\r\n" + folder;
}

}  // namespace cleaner
