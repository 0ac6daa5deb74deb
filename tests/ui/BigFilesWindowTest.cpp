// The page "Velké soubory": the style chosen by a click, the search started from the page,
// and what the user sees afterwards (rows, status bar, messages).

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "CleanWindowsTest.h"

namespace {

// The tests read the dialog, result window, info box and main window through the members
// diskClean, cleanResult, infoBox and mainForm of CleanWindows.
class BigFilesPage : public cleantest::CleanWindows {
 protected:
  // Opens the dialog on its second page (drive C: is preselected as a fixed drive).
  void openPage() {
    diskClean->show();
    diskClean->PageControl1->setCurrentIndex(1);
  }
  void start() {
    openPage();
    // Each test checks the outcome right after this click, so the search has ended by the time it
    // returns.
    QTest::mouseClick(diskClean->Button9, Qt::LeftButton);
  }
  // The listed rows as "name size|date".
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < resultRows(); ++i) {
      // Columns 0, 2 and 3 are joined, so a row without a date ends in "|", e.g. "b.dat
      // 1,500,000|".
      out.push_back(
          (resultText(i, 0) + " " + resultText(i, 2) + "|" + resultText(i, 3)).toStdString());
    }
    return out;
  }
};

TEST_F(BigFilesPage, ClickingANumberOrItsTextChoosesItsStyle) {
  openPage();
  // A click on a label or a spin box picks the style next to it: Label4 checks RadioButton5 and
  // sets style 2, SpinEdit1 sets style 0.
  QTest::mouseClick(diskClean->Label4, Qt::LeftButton);
  EXPECT_TRUE(diskClean->RadioButton5->isChecked());
  EXPECT_EQ(app->settings.bigSelection, 2);
  QTest::mouseClick(diskClean->SpinEdit3, Qt::LeftButton);
  EXPECT_TRUE(diskClean->RadioButton3->isChecked());
  QTest::mouseClick(diskClean->Label3, Qt::LeftButton);
  EXPECT_TRUE(diskClean->RadioButton4->isChecked());
  QTest::mouseClick(diskClean->SpinEdit1, Qt::LeftButton);
  EXPECT_EQ(app->settings.bigSelection, 0);
}

// Each style on the same folder, one search after the other: rows largest first without a
// date, and the status bar's total of that search only.
TEST_F(BigFilesPage, EachStyleListsItsRowsAndOnlyItsOwnTotal) {
  // With a 1 kB limit only the 10-byte e.dat is left out. Style 0 sums 1,506,000 bytes, 1,506,000
  // / 1024 = 1,470.7, shown as 1,471 kB; style 1 keeps the two largest, 1,503,000 bytes = 1,468
  // kB; style 2 keeps only b.dat, 1,500,000 bytes = 1,465 kB.
  file("a.dat", 3000);
  file("d/b.dat", 1500000);
  file("d/d/c.dat", 3000);
  file("d/d/d/e.dat", 10);
  struct Case {
    int style;
    int mb, kb, count;
    std::vector<std::string> rows;
    const char* total;
  } cases[] = {
      {0, 0, 1, 0, {"b.dat 1,500,000|", "a.dat 3,000|", "c.dat 3,000|"}, "Celkem 3: 1,471 kB"},
      {1, 0, 1, 2, {"b.dat 1,500,000|", "a.dat 3,000|"}, "Celkem 2: 1,468 kB"},
      {2, 0, 1, 0, {"b.dat 1,500,000|"}, "Celkem 1: 1,465 kB"},  // the floor: 256 kB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    app->settings.bigSelection = c.style;
    app->settings.biggerThanMB = c.mb;
    app->settings.biggerThanKB = c.kb;
    // A case count of 0 means the count plays no part; the setting still gets 1 rather than 0.
    app->settings.greaterFilesCount = c.count ? c.count : 1;
    start();
    // A finished search hides the dialog and the info box and shows the result window with its
    // first row focused.
    EXPECT_FALSE(diskClean->isVisible());
    EXPECT_FALSE(infoBox->isVisible());
    ASSERT_TRUE(cleanResult->isVisible());
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(cleanResult->StatusPanel[2]->text().toStdString(), c.total);
    EXPECT_EQ(cleanResult->focusedRow(), 0);
    // Hiding the result lets the next case start afresh, so each total must cover that search
    // alone.
    cleanResult->hide();
  }
  // No message box appears in any of the three searches.
  EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(BigFilesPage, AutoSelectSelectsEveryRow) {
  file("x.dat", 5000);
  file("y.dat", 6000);
  app->settings.autoSelectOnCleanResult = true;
  app->settings.bigSelection = 2;
  app->settings.dontBeInterestedInFilesLowerThan = 1;
  start();
  EXPECT_EQ(cleanResult->selectionFlags(), (std::vector<bool>{true, true}));
}

TEST_F(BigFilesPage, NothingFoundSaysSoAndGivesTheMainWindowBack) {
  file("small.dat", 10);
  app->settings.bigSelection = 0;
  start();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Nebyly nalezeny žádné soubory, které by splňovaly zadané požadavky");
  EXPECT_EQ(fake.boxes.shown[0].caption, "Informace");
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_EQ(resultRows(), 0);
  // The main window is enabled again once the message has been shown.
  EXPECT_TRUE(mainForm->isEnabled());
  EXPECT_FALSE(infoBox->isVisible());
}

TEST_F(BigFilesPage, NoDriveSelectedKeepsTheDialogOpen) {
  openPage();
  // With every drive cleared, the start button only warns and the dialog stays open.
  QTest::mouseClick(diskClean->Button5, Qt::LeftButton);  // "Žádné j&ednotky"
  QTest::mouseClick(diskClean->Button9, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nejsou vybrané žádné jednotky...");
  EXPECT_TRUE(diskClean->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
}

TEST_F(BigFilesPage, AbortGivesTheMainWindowBackAndShowsNothing) {
  file("a.dat", 5000);
  app->settings.bigSelection = 2;
  app->settings.dontBeInterestedInFilesLowerThan = 1;
  // The pump sets abortRequested while the search runs, as a user's abort would.
  fake.pump.actions = {{1, [this] { app->abortRequested = true; }}};
  start();
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
  EXPECT_TRUE(mainForm->isEnabled());
  EXPECT_TRUE(fake.boxes.shown.empty());
}

}  // namespace
