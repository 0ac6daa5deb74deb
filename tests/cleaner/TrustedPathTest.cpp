// Opening a folder to empty, a move target or a folder named for a search: what lies on the
// way decides, for root and for an ordinary user alike. The rules differ by who runs them
// (root trusts only root's links; a user also its own), so every case runs as root and as a
// bare user in a child process. Needs root to hand files to other users.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cleaner/TrustedPath.h"
#include "support/ChildProcess.h"
#include "support/TempTree.h"

namespace {

namespace fs = std::filesystem;
using cleaner::OpenTrustedDirectory;
using cleaner::TrustedPathError;
using E = TrustedPathError;

constexpr uid_t kUser = 47110;   // runs the program in the second pass
constexpr uid_t kOther = 47111;  // owns what neither root nor the user trusts

struct Case {
  const char* path;  // below the tree
  bool checkOwner;
  E asRoot;
  E asUser;
};

// own/        the user's folder          rootdir/   root's folder
// foreign/    the other user's           foreign/inner
// ulink -> own       (the user's link)   rlink -> rootdir  (root's link)
// vlink -> foreign   (the other's link)  plain (a file)    pipe (a FIFO)
const Case kCases[] = {
    {"own", true, E::ForeignOwner, E::None},
    {"rootdir", true, E::None, E::None},  // root's folder is trusted by everyone
    {"foreign", true, E::ForeignOwner, E::ForeignOwner},
    {"foreign", false, E::None, E::None},  // a folder named for a search may be anyone's
    {"foreign/inner", false, E::None, E::None},
    {"ulink", true, E::ForeignLink, E::None},  // root follows only root's links
    {"rlink", true, E::None, E::None},
    {"rlink/", true, E::None, E::None},
    {"vlink", false, E::ForeignLink, E::ForeignLink},
    {"vlink/inner", false, E::ForeignLink, E::ForeignLink},
    {"plain", false, E::NotADirectory, E::NotADirectory},
    {"plain/sub", false, E::NotADirectory, E::NotADirectory},
    {"pipe", false, E::NotADirectory, E::NotADirectory},
    {"pipe/sub", false, E::NotADirectory, E::NotADirectory},
    {"missing/sub", false, E::NotFound, E::NotFound},
};

class TrustedPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    ::chmod(tree.root().c_str(), 0755);
    own = tree.folder("own");
    tree.folder("rootdir");
    tree.folder("foreign/inner");
    tree.symlink("ulink", tree.path("own"));
    tree.symlink("rlink", tree.path("rootdir"));
    tree.symlink("vlink", tree.path("foreign"));
    tree.file("plain");
    ASSERT_EQ(::mkfifo(tree.path("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::chown(own.c_str(), kUser, kUser), 0);
    ASSERT_EQ(::lchown(tree.path("ulink").c_str(), kUser, kUser), 0);
    ASSERT_EQ(::chown(tree.path("foreign").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown(tree.path("foreign/inner").c_str(), kOther, kOther), 0);
    ASSERT_EQ(::lchown(tree.path("vlink").c_str(), kOther, kOther), 0);
  }

  // The cases whose outcome for `user` (the one running) is not the expected one, as text.
  std::string mismatches(uid_t user) const {
    std::string wrong;
    for (const Case& c : kCases) {
      const E expected = user == 0 ? c.asRoot : c.asUser;
      const auto opened =
          OpenTrustedDirectory(tree.path(c.path).string(), {user, false, true, c.checkOwner});
      if (opened.error != expected)
        wrong += std::string(c.path) + (c.checkOwner ? " (owner checked)" : "") + ": got " +
                 std::to_string(static_cast<int>(opened.error)) + "; ";
      else if (opened.ok() && !fs::equivalent(opened.resolved, tree.path(c.path)))
        wrong += std::string(c.path) + ": reached " + opened.resolved + "; ";
    }
    return wrong;
  }

  testsupport::TempTree tree;
  fs::path own;
};

TEST_F(TrustedPathTest, LinksFilesAndOwnersOnTheWayAsRootAndAsAUser) {
  EXPECT_EQ(mismatches(0), "");
  std::string asUser = "?";
  const auto answer = testsupport::AsUser(kUser, [&] {
    // The child cannot hand its text back; it answers whether there was none.
    return mismatches(kUser).empty();
  });
  if (answer != testsupport::ChildAnswer::Yes) asUser = mismatches(kUser);  // for the message
  EXPECT_EQ(answer, testsupport::ChildAnswer::Yes) << "as a user (seen from root): " << asUser;
  // Nothing was created by opening without `create`.
  EXPECT_FALSE(fs::exists(tree.path("missing")));
}

TEST_F(TrustedPathTest, OnlyTheCreateOptionMakesMissingFolders) {
  const std::string path = (own / "made/deeper").string();
  EXPECT_EQ(OpenTrustedDirectory(path, {0, false, true, false}).error, E::NotFound);
  EXPECT_FALSE(fs::exists(own / "made"));
  const auto made = OpenTrustedDirectory(path, {0, true, true, true});
  EXPECT_TRUE(made.ok());
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
