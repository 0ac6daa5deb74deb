// Reading the open files of the running processes from /proc.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/linux/ProcOpenFiles.h"
#include "support/TempTree.h"

namespace {

TEST(ProcOpenFiles, FdInfoNeedsBothTheMountAndTheInode) {
  int mount = 0;
  std::uint64_t inode = 0;
  EXPECT_TRUE(platform::native::ParseFdInfo("pos:\t0\nflags:\t0100000\nmnt_id:\t24\nino:\t77\n",
                                            mount, inode));
  EXPECT_EQ(mount, 24);
  EXPECT_EQ(inode, 77u);
  // Kernels before 5.14 give no inode: such a line tells nothing.
  EXPECT_FALSE(platform::native::ParseFdInfo("pos:\t0\nflags:\t02\nmnt_id:\t24\n", mount, inode));
}

// The program's own open files are left out; another process's are found, by device and inode.
TEST(ProcOpenFiles, AFileAnotherProcessHoldsOpenIsFound) {
  testsupport::TempTree tree;
  const std::string path = tree.file("held.txt").string();
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  const platform::OpenFileId id{static_cast<std::uint64_t>(st.st_dev),
                                static_cast<std::uint64_t>(st.st_ino)};
  platform::native::ProcOpenFiles openFiles;
  const int own = open(path.c_str(), O_RDONLY);
  ASSERT_GE(own, 0);
  auto held = openFiles.heldOpen(geteuid(), false);
  EXPECT_FALSE(std::binary_search(held.begin(), held.end(), id));

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    char c;
    close(pipeFds[1]);
    (void)!read(pipeFds[0], &c, 1);  // keeps the inherited descriptor until the pipe closes
    _exit(0);
  }
  close(pipeFds[0]);
  close(own);
  held = openFiles.heldOpen(geteuid(), false);
  EXPECT_TRUE(std::binary_search(held.begin(), held.end(), id));
  EXPECT_TRUE(std::is_sorted(held.begin(), held.end()));
  close(pipeFds[1]);
  waitpid(child, nullptr, 0);
}

}  // namespace
