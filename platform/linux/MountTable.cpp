/*
 * Turns a mount table file into MountEntry values through libmount. The table is parsed whole,
 * then walked front to back with an iterator, and each file system's fields are copied into plain
 * strings and numbers before the iterator and table are released. FUSE mounts also get the
 * mounting user from their own option string.
 */
#include "platform/linux/MountTable.h"

#include <libmount/libmount.h>

namespace platform::native {

namespace {
// libmount gives null for a field the line lacks; that becomes an empty string.
std::string text(const char* value) { return value ? std::string(value) : std::string(); }

bool isFuse(const std::string& fsType) {
  return fsType == "fuse" || fsType == "fuseblk" || fsType.rfind("fuse.", 0) == 0;
}

// The "user_id" of a FUSE mount's own options ("rw,user_id=1000,group_id=1000"); -1 when
// missing or not a number.
long long fuseUserOf(libmnt_fs* fs) {
  char* value = nullptr;
  size_t size = 0;
  const char* options = mnt_fs_get_fs_options(fs);
  // At most ten digits are taken: for "user_id=1000" the value is "1000" with size 4, and the loop
  // builds 1, 10, 100, 1000. An empty value, a non-digit or more digits gives -1.
  if (!options || mnt_optstr_get_option(options, "user_id", &value, &size) != 0 || !value ||
      size == 0 || size > 10)
    return -1;
  long long user = 0;
  for (size_t i = 0; i < size; ++i) {
    if (value[i] < '0' || value[i] > '9') return -1;
    user = user * 10 + (value[i] - '0');
  }
  return user;
}
}  // namespace

bool readMountTable(const std::string& path, std::vector<MountEntry>& entries) {
  entries.clear();
  libmnt_table* table = mnt_new_table();
  if (!table) return false;
  // libmount guesses the format (mountinfo or fstab) from the lines themselves.
  if (mnt_table_parse_file(table, path.c_str()) != 0) {
    mnt_unref_table(table);
    return false;
  }
  libmnt_iter* iter = mnt_new_iter(MNT_ITER_FORWARD);
  libmnt_fs* fs = nullptr;
  while (iter && mnt_table_next_fs(table, iter, &fs) == 0) {
    MountEntry entry;
    entry.source = text(mnt_fs_get_source(fs));
    entry.target = text(mnt_fs_get_target(fs));
    entry.fsType = text(mnt_fs_get_fstype(fs));
    entry.fsRoot = text(mnt_fs_get_root(fs));
    if (entry.fsRoot.empty()) entry.fsRoot.push_back('/');
    entry.device = mnt_fs_get_devno(fs);
    entry.id = mnt_fs_get_id(fs) > 0 ? mnt_fs_get_id(fs) : 0;
    if (isFuse(entry.fsType)) entry.fuseUser = fuseUserOf(fs);
    // Lines without a mount point are dropped.
    if (!entry.target.empty()) entries.push_back(std::move(entry));
  }
  mnt_free_iter(iter);
  mnt_unref_table(table);
  return true;
}

}  // namespace platform::native
