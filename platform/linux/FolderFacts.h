#pragma once
// The stat and statvfs of a drive's folder, asked by a child process of its own.
//
// A thread blocked in a call on a FUSE mount whose server has taken the request and never
// answers cannot be killed, and a process with such a thread cannot end: it stays behind as
// a zombie that its parent (the shell, the session) waits for. A child process that blocks
// pins only itself; the thread that waits for it reads a pipe, which ends with the program.
// The child asks nothing but the two calls and is killed with its parent.

#include <sys/statvfs.h>

#include <string>

namespace platform::native {

struct FolderFacts {
  bool isDirectory = false;  // stat succeeded and names a folder
  bool measured = false;     // statvfs succeeded
  struct statvfs stats {};
};

// Fills `facts` for `folder`; false when the child could not be started or gave no answer
// (the facts are then all false). Blocks as long as the folder's mount does: call it under
// a deadline (platform/MountQueries.h).
bool queryFolderFacts(const std::string& folder, FolderFacts& facts);

}  // namespace platform::native
