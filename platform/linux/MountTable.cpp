#include "platform/linux/MountTable.h"

#include <libmount/libmount.h>

namespace platform::native {

namespace {
std::string text(const char* value) { return value ? std::string(value) : std::string(); }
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
    if (entry.fsRoot.empty()) entry.fsRoot = "/";
    entry.device = mnt_fs_get_devno(fs);
    entry.id = mnt_fs_get_id(fs) > 0 ? mnt_fs_get_id(fs) : 0;
    if (!entry.target.empty()) entries.push_back(std::move(entry));
  }
  mnt_free_iter(iter);
  mnt_unref_table(table);
  return true;
}

}  // namespace platform::native
