// "Start hledání dvojníků" in the ZodeRarodev dialog and the twin rows in the result window.

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

#include "CleanWindowsTest.h"

namespace {

using cleantest::CleanWindows;

// Adds to the clean-window fixture the steps of a twin search and readers of what it leaves
// behind: the result columns and the twin keys saved to the settings file.
class TwinWindows : public CleanWindows {
 protected:
  // The setting is set before the dialog is shown, so with false no drive is picked and the search
  // stops at its drive check; page index 2 is the twin page, and the recorded boxes are cleared so
  // that a test counts only the boxes its own clicks raise.
  void openTwinsPage(bool selectDrive) {
    app->settings.autoSelectFixed = selectDrive;
    diskClean->show();
    diskClean->PageControl1->setCurrentIndex(2);
    fake.boxes.shown.clear();
  }
  // An empty default, so a key the search never wrote reads as an empty string rather than as a
  // value.
  std::string savedTwinKey(const char* key) {
    return platform::getPrivateProfileString(fake.environment, "ZodeRarodev (Twins)", key, "",
                                             "Quarl95v42.ini");
  }
  std::vector<std::string> column(int c) {
    std::vector<std::string> texts;
    for (int i = 0; i < resultRows(); ++i) texts.push_back(resultText(i, c).toStdString());
    return texts;
  }
};

// Data.bin and DATA.BIN are 4 bytes each and match, data.bin has 7 and drops out once length
// counts, and the two other.txt files make a second group: four rows in two groups, numbered 1 and
// 2 in column 4.
TEST_F(TwinWindows, SearchShowsGroupsInTheResultWindow) {
  file("a/Data.bin", 4);
  file("b/DATA.BIN", 4);
  file("c/data.bin", 7);
  file("a/other.txt", 4);
  file("b/other.txt", 4);
  openTwinsPage(true);
  cleantest::ClickBox(diskClean->CheckBox13);  // "Délku souboru"
  // Makes the result window select every row on opening, which the check of four selected rows and
  // focus on row 0 relies on.
  app->settings.autoSelectOnCleanResult = true;
  QTest::mouseClick(diskClean->StartDuplicates, Qt::LeftButton);

  EXPECT_TRUE(fake.boxes.shown.empty());  // length counts: no question
  EXPECT_EQ(savedTwinKey("Check File Length"), "1");
  EXPECT_FALSE(diskClean->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
  ASSERT_TRUE(cleanResult->isVisible());
  EXPECT_FALSE(mainForm->isEnabled());
  EXPECT_EQ(column(0),
            (std::vector<std::string>{"Data.bin", "DATA.BIN", "other.txt", "other.txt"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"C:\\a\\", "C:\\b\\", "C:\\a\\", "C:\\b\\"}));
  EXPECT_EQ(column(4), (std::vector<std::string>{"1", "1", "2", "2"}));
  EXPECT_FALSE(cleanResult->ListView1->isColumnHidden(4));
  EXPECT_EQ(cleanResult->ListView1->model()->headerData(4, Qt::Horizontal).toString().toStdString(),
            "Skupina");
  EXPECT_EQ(cleanResult->ListView1->selectionModel()->selectedRows().size(), 4);
  EXPECT_EQ(cleanResult->focusedRow(), 0);

  // A standard clean afterwards has no groups to show.
  cleanResult->hide();
  // A new file gives the standard search something to find, so the result window opens and its
  // group column can be checked as hidden.
  file("x.bak");
  diskClean->show();
  diskClean->Button6Click();
  ASSERT_TRUE(cleanResult->isVisible());
  EXPECT_TRUE(cleanResult->ListView1->isColumnHidden(4));
}

TEST_F(TwinWindows, ChecksBeforeTheSearchKeepTheDialogOpen) {
  file("a/x.txt");
  file("b/x.txt");
  // No drive: the error, whatever the choices.
  openTwinsPage(false);
  QTest::mouseClick(diskClean->StartDuplicates, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba");
  EXPECT_TRUE(diskClean->isVisible());
  diskClean->hide();

  // Name only, answered No: the settings are saved all the same, nothing is searched.
  openTwinsPage(true);
  // With this radio button the search asks for confirmation first; the single queued answer No
  // goes to that question.
  cleantest::ClickBox(diskClean->RadioButton6);
  fake.boxes.answers = {platform::IDNO};
  QTest::mouseClick(diskClean->StartDuplicates, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Potvrzení");
  EXPECT_EQ(savedTwinKey("Twins also located on different drives"), "1");
  EXPECT_TRUE(diskClean->isVisible());
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_TRUE(mainForm->isEnabled());
  diskClean->hide();
}

TEST_F(TwinWindows, NothingFoundBringsTheMainWindowBack) {
  file("a/x.txt");
  file("b/y.txt");
  openTwinsPage(true);
  cleantest::ClickBox(diskClean->CheckBox15);  // case counts: no question
  QTest::mouseClick(diskClean->StartDuplicates, Qt::LeftButton);
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nebyly nalezeny žádné soubory...");
  EXPECT_FALSE(diskClean->isVisible());
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
  EXPECT_TRUE(mainForm->isEnabled());
}

}  // namespace
