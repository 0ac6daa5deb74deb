// The result window's fourth and fifth status panels: shown with the number of folders the
// search could not read and of keep-list entries it could not open, and gone again for a
// search that had none.

#include <QLabel>

#include "CleanWindowsTest.h"

namespace {

using cleantest::CleanWindows;

TEST_F(CleanWindows, FourthPanelTellsOfUnreadableFoldersOnlyWhenThereAreSome) {
  cleaner::FoundFileTable table;
  cleaner::FoundRowMaker(table).add("c:\\", driveC, "x.tmp");

  cleanResult->showResults(table, false, 3);
  EXPECT_FALSE(cleanResult->UnreadablePanel->isHidden());
  EXPECT_EQ(cleanResult->UnreadablePanel->text(), QStringLiteral("Nepřístupné složky: 3"));
  cleanResult->showResults(table, false);
  EXPECT_TRUE(cleanResult->UnreadablePanel->isHidden());
}

TEST_F(CleanWindows, FifthPanelNamesTheKeepListEntriesTheSearchCouldNotOpen) {
  cleaner::FoundFileTable table;
  cleaner::FoundRowMaker(table).add("c:\\", driveC, "x.tmp");

  cleanResult->showResults(table, false, 0, {"/gone/a", "/gone/b"});
  EXPECT_FALSE(cleanResult->KeepMissingPanel->isHidden());
  EXPECT_EQ(cleanResult->KeepMissingPanel->text(),
            QStringLiteral("Nenalezené chráněné položky: 2"));
  EXPECT_EQ(cleanResult->KeepMissingPanel->toolTip(), QStringLiteral("/gone/a\n/gone/b"));
  cleanResult->showResults(table, false);
  EXPECT_TRUE(cleanResult->KeepMissingPanel->isHidden());
}

}  // namespace
