// The result window's fourth status panel: shown with the number of folders the search could
// not read, and gone again for a search that read them all.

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

}  // namespace
