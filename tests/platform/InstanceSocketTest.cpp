// One program instance per user and display: the naming and folder rules of its socket.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/InstanceSocket.h"
#include "support/TempTree.h"

using namespace platform::native;

namespace {

TEST(InstanceSocket, DisplayIsTheX11DisplayWithoutScreenElseWaylandElsePlatform) {
  struct Case {
    const char* x11;
    const char* wayland;
    const char* expected;
  } cases[] = {
      {":1", "wayland-0", ":1"},
      {":1.0", nullptr, ":1"},
      {":1.2", nullptr, ":1"},
      {"host:10.0", nullptr, "host:10"},
      {"host.example.org:10", nullptr, "host.example.org:10"},
      {"", "wayland-1", "wayland-1"},
      {nullptr, "", "offscreen"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(instanceDisplay(c.x11, c.wayland, "offscreen"), c.expected)
        << (c.x11 ? c.x11 : "(unset)");
}

TEST(InstanceSocket, EachUserAndDisplayHasItsOwnSocket) {
  const auto path = [](const char* display, uid_t uid) {
    return instanceSocketPath("/run/user/7", instanceDisplay(display, nullptr, "xcb"), uid);
  };
  EXPECT_EQ(path(":1", 7), path(":1.0", 7)) << "a second start on one display hands over";
  EXPECT_NE(path(":1", 7), path(":2", 7));
  EXPECT_NE(path(":1", 7), path(":1", 8));
  EXPECT_NE(path("a:1", 7), path("a_1", 7)) << "escaped bytes never meet plain ones";
  EXPECT_EQ(path(":1", 7), "/run/user/7/TMainForm-Finwold_s_Tarnwick95_v4.23-7-_3A1");
}

TEST(InstanceSocket, FolderIsTheUsersRuntimeFolderElseAPrivateOneInTmp) {
  testsupport::TempTree tree;
  const uid_t me = ::geteuid();
  const std::string runtime = tree.folder("run").string();
  ::chmod(runtime.c_str(), 0700);
  EXPECT_EQ(instanceSocketFolder(runtime.c_str(), me, tree.root().string()), runtime);

  // No runtime folder, a relative one, or one open to others: a folder of our own in tmp.
  const std::string own = tree.path("tarnwick95-" + std::to_string(me)).string();
  EXPECT_EQ(instanceSocketFolder(nullptr, me, tree.root().string()), own);
  struct stat info {};
  ASSERT_EQ(::lstat(own.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(instanceSocketFolder("run", me, tree.root().string()), own);
  ::chmod(runtime.c_str(), 0777);
  EXPECT_EQ(instanceSocketFolder(runtime.c_str(), me, tree.root().string()), own);

  // A link is no real folder, also when a final "/" or "." would have it followed.
  ::chmod(runtime.c_str(), 0700);
  const std::string link = tree.symlink("link", runtime).string();
  for (const std::string& spelling : {link, link + "/", link + "//", link + "/.", link + "/./"})
    EXPECT_EQ(instanceSocketFolder(spelling.c_str(), me, tree.root().string()), own) << spelling;
  EXPECT_EQ(instanceSocketFolder((runtime + "/").c_str(), me, tree.root().string()), runtime);
}

// A folder in tmp that someone else prepared is never used: no single instance this time.
TEST(InstanceSocket, APlantedFolderInTmpSkipsTheSingleInstanceRule) {
  testsupport::TempTree tree;
  const uid_t me = ::geteuid();
  const std::string name = "tarnwick95-" + std::to_string(me);
  tree.folder("elsewhere");
  tree.symlink(name, tree.path("elsewhere"));
  EXPECT_EQ(instanceSocketFolder(nullptr, me, tree.root().string()), "");

  std::filesystem::remove(tree.path(name));
  tree.folder(name);
  ::chmod(tree.path(name).c_str(), 0777);
  EXPECT_EQ(instanceSocketFolder(nullptr, me, tree.root().string()), "");

  if (me != 0) GTEST_SKIP() << "giving a folder to another user needs root";
  ::chmod(tree.path(name).c_str(), 0700);
  ASSERT_EQ(::chown(tree.path(name).c_str(), 4242, 4242), 0);
  EXPECT_EQ(instanceSocketFolder(nullptr, me, tree.root().string()), "");
  // Nor is another user's runtime folder handed down through the environment.
  EXPECT_EQ(instanceSocketFolder(tree.path(name).c_str(), me, tree.root().string()), "");
}

}  // namespace
