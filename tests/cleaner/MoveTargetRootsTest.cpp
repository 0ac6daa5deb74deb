// The move folder of the result list and of a run: every folder a search went through as a
// root is refused, not only the first, and a move the user declines leaves no folder behind.

#include <sys/stat.h>

#include "WorkerFixture.h"
#include "cleaner/MoveTarget.h"

namespace {

namespace fs = std::filesystem;
using namespace cleaner;
using platform::IDNO;
using workertest::WorkerTest;

// One search tree over the roots "one", "two" and "three", with a row in "one" and one in
// "three", as a search over several folders builds it.
class SeveralRoots : public WorkerTest {
 protected:
  void SetUp() override {
    tree.file("one/x.tmp", 1);
    tree.file("two/keep.txt", 1);
    tree.file("three/y.tmp", 1);
    auto dirs = std::make_shared<DirList>();
    for (const char* root : {"one", "two", "three"})
      CollectDirectories(std::string("C:\\") + root + "\\", tree.path(root).string(), *dirs);
    ASSERT_EQ(dirs->rootIdentities().size(), 3u);
    for (const char* file : {"one/x.tmp", "three/y.tmp"}) {
      const fs::path full = tree.path(file);
      for (std::uint32_t i = 0; i < dirs->size(); ++i) {
        if (dirs->realPath(i) != full.parent_path().string()) continue;
        struct stat st {};
        ::lstat(full.c_str(), &st);
        table.addRow(dirs, i, full.filename().string(), &st);
      }
    }
    ASSERT_EQ(table.rows.size(), 2u);
  }
  FoundFileTable table;
};

TEST_F(SeveralRoots, EveryRootOfTheSearchIsRefusedAsMoveFolder) {
  for (const char* root : {"one", "two", "three"}) {
    SCOPED_TRACE(root);
    const std::string folder = std::string("C:\\") + root + "\\";
    // The window: only the row in "one" is selected; its tree was searched from all three.
    std::vector<bool> selected{true, false};
    fake.boxes.shown.clear();
    EXPECT_FALSE(MoveSelected(context, table, selected, folder).ran);
    ASSERT_EQ(fake.boxes.shown.size(), 1u) << "refused before the question";
    EXPECT_EQ(fake.boxes.shown[0].text,
              "Do prohledávaného adresáře se soubory nepřesouvají:\r\n" + folder);
    EXPECT_EQ(table.rows.size(), 2u);

    // A run without the window, as zoderarodev's --move makes it.
    const RunOutcome run = MoveUp(context, table, folder);
    EXPECT_EQ(run.end, RunEnd::NoTarget);
    EXPECT_TRUE(exists("one/x.tmp"));
    EXPECT_TRUE(exists("three/y.tmp"));
  }
  // A folder below a root may take them.
  std::vector<bool> selected{true, true};
  EXPECT_TRUE(MoveSelected(context, table, selected, "C:\\two\\kept\\").ran);
  EXPECT_TRUE(exists("two/kept/x.tmp"));
  EXPECT_TRUE(exists("two/kept/y.tmp"));
}

// The check before the question only looks: a folder that does not exist yet is made only
// after "Yes", so "No" leaves the tree as it was.
TEST_F(WorkerTest, DecliningTheMoveLeavesNoNewFolder) {
  tree.file("a/x.tmp", 1);
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere);
    FoundFileTable table = tableOf({"a/x.tmp"});
    std::vector<bool> selected{true};
    fake.boxes.shown.clear();
    // "Přesunout jinam" shows the chosen folder first, then asks.
    fake.boxes.answers = elsewhere ? std::deque<int>{platform::IDOK, IDNO} : std::deque<int>{IDNO};
    const ResultAction action =
        elsewhere ? MoveElsewhere(context, table, selected, tree.path("new/deeper").string())
                  : MoveSelected(context, table, selected, "C:\\new\\deeper\\");
    EXPECT_FALSE(action.ran);
    EXPECT_EQ(fake.boxes.shown.back().caption, "Potvrzení");
    EXPECT_FALSE(exists("new"));
    EXPECT_TRUE(exists("a/x.tmp"));
  }
}

}  // namespace
