#include <gtest/gtest.h>

#include <string>

#include "cleaner/DirList.h"

namespace cleaner {
namespace {

// Both paths of every entry of a small tree, for the kinds of root a walk starts from: a
// drive's folder, the file system's root "/" (whose "/" the first name must not double)
// and a root with no native path.
TEST(DirListTest, PutsBothPathsTogetherForEveryKindOfRoot) {
  struct Case {
    std::string drivePath, realPath;
    std::string childPath, childReal, grandchildPath, grandchildReal;
  };
  const Case cases[] = {
      {"C:\\", "/srv/c", "C:\\Ab\\", "/srv/c/Ab", "C:\\Ab\\a b.c\\", "/srv/c/Ab/a b.c"},
      {"D:\\", "/", "D:\\Ab\\", "/Ab", "D:\\Ab\\a b.c\\", "/Ab/a b.c"},
      {"E:\\x\\", "", "E:\\x\\Ab\\", "/Ab", "E:\\x\\Ab\\a b.c\\", "/Ab/a b.c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.realPath);
    DirList list;
    const std::uint32_t root = list.addRoot(c.drivePath, c.realPath, {1, 2});
    const std::uint32_t child = list.addChild(root, "Ab", {1, 3});
    list.addChild(root, "sibling", {1, 4});
    const std::uint32_t grandchild = list.addChild(child, "a b.c", {1, 5});
    EXPECT_EQ(list.path(root), c.drivePath);
    EXPECT_EQ(list.realPath(root), c.realPath);
    EXPECT_EQ(list.path(child), c.childPath);
    EXPECT_EQ(list.realPath(child), c.childReal);
    EXPECT_EQ(list.path(grandchild), c.grandchildPath);
    EXPECT_EQ(list.realPath(grandchild), c.grandchildReal);
    EXPECT_EQ(list[grandchild].identity.inode, 5u);
  }
}

}  // namespace
}  // namespace cleaner
