#pragma once
// platform::OpenFiles from /proc. For each process (of the user, or all of them), each
// /proc/PID/fdinfo/N gives the mount id ("mnt_id:") and inode ("ino:") of the open file; the
// mount table (/proc/PID/mountinfo, read once per mount namespace) turns the mount id into
// the device. The /proc/PID/fd links are never followed or stat'ed: on a hung network mount
// that would block.

#include <string>

#include "platform/OpenFiles.h"

namespace platform::native {

class ProcOpenFiles : public OpenFiles {
 public:
  // `procRoot`: where proc is mounted ("/proc"; tests may point elsewhere).
  explicit ProcOpenFiles(std::string procRoot = "/proc") : proc_(std::move(procRoot)) {}
  std::vector<OpenFileId> heldOpen(uid_t owner, bool everyone) override;

 private:
  std::string proc_;
};

// The mount id and inode of one fdinfo file's text; false when either line is missing
// (kernels before 5.14 give no "ino:").
bool ParseFdInfo(const std::string& text, int& mountId, std::uint64_t& inode);

}  // namespace platform::native
