// From a standard clean to the result window and its file commands, on real files below the
// fake drive C:.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <utility>

#include "CleanWindowsTest.h"
#include "support/ChooserOpenedAt.h"

namespace {

namespace fs = std::filesystem;
using cleantest::CleanWindows;

class CleanResult : public CleanWindows {
 protected:
  // Runs the standard clean of drive C: through the dialog.
  void runStandardClean() {
    diskClean->show();
    diskClean->Button6Click();
  }
  std::vector<std::string> column(int c) const {
    std::vector<std::string> texts;
    for (int i = 0; i < resultRows(); ++i) texts.push_back(resultText(i, c).toStdString());
    return texts;
  }
  // Shows a hand-made result table of files that need not exist.
  void showRows(const std::vector<std::string>& names) {
    cleaner::FoundFileTable table;
    cleaner::FoundRowMaker rows(table);
    for (const auto& name : names) rows.add("c:\\", driveC, name).size = 10;
    table.TotalSize = 10.0L * names.size();
    cleanResult->showResults(table, false);
  }
};

TEST_F(CleanResult, StandardCleanListsTheFoundFilesSortedWithSizeAndDate) {
  file("a/Win386.SWP");
  file("a/x.bak", 1234567);
  file("a/keep.txt");
  file("B.TMP", 999);
  runStandardClean();

  EXPECT_FALSE(diskClean->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
  ASSERT_TRUE(cleanResult->isVisible());
  EXPECT_FALSE(mainForm->isEnabled()) << "the main window waits while the results are shown";
  EXPECT_EQ(column(0), (std::vector<std::string>{"x.bak", "b.tmp"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"c:\\a\\", "c:\\"}));
  EXPECT_EQ(column(2), (std::vector<std::string>{"1,234,567", "999"}));
  EXPECT_FALSE(column(3)[0].empty());
  EXPECT_EQ(cleanResult->focusedRow(), 0);
  EXPECT_EQ(cleanResult->StatusPanel[2]->text(), QStringLiteral("Celkem 2: 1,207 kB"));

  cleanResult->hide();
  EXPECT_TRUE(mainForm->isEnabled());
}

TEST_F(CleanResult, NothingFoundTellsSoAndGivesTheMainWindowBack) {
  file("a/keep.txt");
  runStandardClean();
  EXPECT_FALSE(cleanResult->isVisible());
  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown.back().text, "Nebyly nalezeny žádné soubory...");
  EXPECT_TRUE(mainForm->isEnabled());
}

TEST_F(CleanResult, CustomFolderSearchesOnlyThatFolder) {
  file("a/x.bak");
  file("b/y.bak");
  diskClean->chooseFolder = [this] { return QString::fromStdString(driveC + "/a"); };
  diskClean->show();
  diskClean->Button1Click();
  EXPECT_EQ(column(0), (std::vector<std::string>{"x.bak"}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"c:\\a\\"}));
  EXPECT_FALSE(diskClean->isVisible());
}

TEST_F(CleanResult, AbortFromTheProgressBoxEndsTheSearchWithoutResult) {
  file("a/x.bak");
  // The user presses "Přerušit" as soon as it can be pressed (the walk keeps it disabled),
  // and answers Yes.
  for (int call = 1; call <= 50; ++call)
    fake.pump.actions.push_back({call, [this] {
                                   if (!app->abortRequested)
                                     QTest::mouseClick(infoBox->Button1, Qt::LeftButton);
                                 }});
  runStandardClean();
  EXPECT_TRUE(app->abortRequested);
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_FALSE(infoBox->isVisible());
  EXPECT_TRUE(mainForm->isEnabled());
}

TEST_F(CleanResult, DeletingAllSelectedRowsDeletesTheFilesAndHidesTheEmptyList) {
  const fs::path a = file("a/x.bak");
  const fs::path b = file("b.tmp");
  const fs::path keep = file("keep.txt");
  runStandardClean();
  ASSERT_EQ(resultRows(), 2);

  cleanResult->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(cleanResult.get()));
  QTest::keyClick(cleanResult->ListView1, Qt::Key_A, Qt::ControlModifier);  // "Vyber &všechny"
  EXPECT_EQ(cleanResult->StatusPanel[1]->text(), QStringLiteral("Vybraných 2: 2 B"));
  fake.boxes.shown.clear();
  QTest::mouseClick(cleanResult->Button3, Qt::LeftButton);  // "&Smazat vybrané", Yes

  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown[0].text, "Opravdu si přejete smazat 2 vybraných souborů ?");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(keep));
  EXPECT_EQ(resultRows(), 0);
  EXPECT_FALSE(cleanResult->isVisible());
  EXPECT_TRUE(mainForm->isEnabled());
}

// The folders a standard clean emptied of its rows are ZodeRarodev's to remember and the
// result window's delete removes them once their files are gone.
TEST_F(CleanResult, DeleteAfterEmptyingAFolderAlsoRemovesItsEmptiedSubfolders) {
  app->settings.groupChecked[0] = true;  // "Odkládací adresář(e)" alone
  for (int g = 1; g < 7; ++g) app->settings.groupChecked[g] = false;
  app->settings.cleanUpWinTempDir = false;
  app->settings.cleanUpRecycled = false;
  app->settings.cleanUpOthers = true;
  app->settings.otherDirs = "C:\\junk\\";
  const fs::path y = file("junk/sub/y.dat");
  runStandardClean();
  ASSERT_EQ(column(1), std::vector<std::string>{"c:\\junk\\sub\\"});

  cleanResult->SelectAllClick();
  QTest::mouseClick(cleanResult->Button3, Qt::LeftButton);  // "&Smazat vybrané", Yes
  EXPECT_FALSE(fs::exists(y));
  EXPECT_FALSE(fs::exists(y.parent_path()));
  EXPECT_TRUE(fs::exists(y.parent_path().parent_path())) << "the emptied folder itself stays";
}

TEST_F(CleanResult, DeleteOfSomeRowsKeepsTheOthersWithTheirOwnSizes) {
  file("a.bak", 5);
  file("b.bak", 7);
  file("c.bak", 9);
  runStandardClean();
  selectResultRow(0);
  cleanResult->Button3Click();

  EXPECT_EQ(column(0), (std::vector<std::string>{"b.bak", "c.bak"}));
  EXPECT_TRUE(cleanResult->isVisible());
  focusResultRow(0);
  cleanResult->FillStatusBar();
  EXPECT_EQ(cleanResult->StatusPanel[0]->text(), QStringLiteral("Soubor: 7 B"));
}

// The status bar describes the rows and the selection the list holds now: after every
// selection command and after a delete or move took rows out of the list.
TEST_F(CleanResult, StatusBarCountsTheRowsAndSelectionOfNow) {
  file("a.bak", 5);
  file("b.bak", 7);
  file("c.bak", 9);
  file("d.bak", 11);
  runStandardClean();
  ASSERT_EQ(column(0), (std::vector<std::string>{"a.bak", "b.bak", "c.bak", "d.bak"}));
  auto panels = [this] {
    return cleanResult->StatusPanel[1]->text().toStdString() + " | " +
           cleanResult->StatusPanel[2]->text().toStdString();
  };
  cleanResult->SelectAllClick();
  EXPECT_EQ(panels(), "Vybraných 4: 32 B | Celkem 4: 32 B");
  cleanResult->DeselectAllClick();
  EXPECT_EQ(panels(), "Vybraných 0: 0 B | Celkem 4: 32 B");
  selectResultRow(1);
  cleanResult->InvertSelectionClick();
  EXPECT_EQ(panels(), "Vybraných 3: 25 B | Celkem 4: 32 B");
  QTimer::singleShot(0, extension.get(), [&] {
    extension->Edit1->setText("a.*");
    extension->CheckBox1->setChecked(true);
    extension->BitBtn1Click();
  });
  cleanResult->SelectByExtClick();
  EXPECT_EQ(panels(), "Vybraných 2: 20 B | Celkem 4: 32 B");

  // Delete c.bak and d.bak: two rows remain, none of them selected.
  cleanResult->Button3Click();
  ASSERT_EQ(column(0), (std::vector<std::string>{"a.bak", "b.bak"}));
  EXPECT_EQ(panels(), "Vybraných 0: 0 B | Celkem 2: 32 B");

  // Move b.bak: one row remains.
  app->settings.defaultMoveDir = "C:\\moved";
  selectResultRow(1);
  cleanResult->Button2Click();
  ASSERT_EQ(column(0), (std::vector<std::string>{"a.bak"}));
  EXPECT_EQ(panels(), "Vybraných 0: 0 B | Celkem 1: 32 B");
}

// A search that hands its rows to the window while it is still open: the status bar counts
// the new rows, not those of the search before.
TEST_F(CleanResult, StatusBarCountsTheRowsOfTheLatestSearch) {
  showRows({"a", "b"});
  ASSERT_TRUE(cleanResult->isVisible());
  EXPECT_EQ(cleanResult->StatusPanel[2]->text(), QStringLiteral("Celkem 2: 20 B"));
  showRows({"c", "d", "e"});
  EXPECT_EQ(cleanResult->StatusPanel[2]->text(), QStringLiteral("Celkem 3: 30 B"));
  EXPECT_EQ(cleanResult->StatusPanel[0]->text(), QStringLiteral("Soubor: 10 B"));
}

// A sorted list hands the rows shown to the workers; a second command after a delete, with
// the list sorted the other way, still takes the rows the user sees selected.
TEST_F(CleanResult, SortedListDeletesAndMovesTheRowsShownSelected) {
  const fs::path a = file("a.bak", 5);
  const fs::path b = file("b.bak", 9);
  const fs::path c = file("c.bak", 7);
  const fs::path d = file("d.bak", 3);
  runStandardClean();
  cleanResult->SortByColumn(2);
  cleanResult->SortByColumn(2);  // size, the largest first
  ASSERT_EQ(column(0), (std::vector<std::string>{"b.bak", "c.bak", "a.bak", "d.bak"}));
  cleanResult->DeselectAllClick();
  selectResultRow(0);
  selectResultRow(2);
  fake.boxes.shown.clear();
  cleanResult->Button3Click();
  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown[0].text, "Opravdu si přejete smazat 2 vybraných souborů ?");
  EXPECT_FALSE(fs::exists(b));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(c));
  EXPECT_TRUE(fs::exists(d));
  ASSERT_EQ(column(0), (std::vector<std::string>{"c.bak", "d.bak"}));
  EXPECT_EQ(cleanResult->selectionFlags(), (std::vector<bool>{false, false}));

  cleanResult->SortByColumn(2);  // the same heading again: the smallest first
  ASSERT_EQ(column(0), (std::vector<std::string>{"d.bak", "c.bak"}));
  selectResultRow(1);
  app->settings.defaultMoveDir = "C:\\moved";
  fake.boxes.shown.clear();
  cleanResult->Button2Click();
  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Opravdu si přejete přesunout 1 vybraných souborů do složky\nC:\\moved");
  EXPECT_FALSE(fs::exists(c));
  EXPECT_EQ(fs::file_size(fs::path(driveC) / "moved/c.bak"), 7u);
  EXPECT_TRUE(fs::exists(d));
  EXPECT_EQ(column(0), (std::vector<std::string>{"d.bak"}));
}

TEST_F(CleanResult, CommandsDuringARunNeverActOnOtherRows) {
  // The run lets window messages through before each file while the hidden list still holds
  // the rows taken out; a second delete or move pressed then must not map that list's
  // selection onto the remaining rows.
  const fs::path a = file("a.bak");
  const fs::path b = file("b.bak");
  const fs::path c = file("c.bak");
  runStandardClean();
  selectResultRow(0);
  fake.pump.actions.push_back({fake.pump.calls + 1, [this] {
                                 cleanResult->Button3Click();
                                 cleanResult->Button2Click();
                               }});
  cleanResult->Button3Click();

  EXPECT_FALSE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_TRUE(fs::exists(c));
  EXPECT_EQ(column(0), (std::vector<std::string>{"b.bak", "c.bak"}));
}

// The questions before a run are asked with the rows still in sight: the user sees what is
// about to go. Only once the rows leave the table is the list hidden, until the run ends.
TEST_F(CleanResult, TheListStaysInSightBehindEveryQuestionBeforeTheRun) {
  file("a.bak");
  file("b.bak");
  runStandardClean();
  app->settings.defaultMoveDir = "C:\\moved";
  struct Case {
    const char* what;
    bool select;
    void (TCleanResult::*command)();
  };
  for (const Case& c : {Case{"delete, nothing selected", false, &TCleanResult::Button3Click},
                        Case{"delete, declined", true, &TCleanResult::Button3Click},
                        Case{"move, declined", true, &TCleanResult::Button2Click}}) {
    SCOPED_TRACE(c.what);
    if (c.select)
      cleanResult->SelectAllClick();
    else
      cleanResult->DeselectAllClick();
    std::vector<std::pair<bool, int>> behindBoxes;  // list visible, rows it shows
    fake.boxes.onShow = [&](const platform::fake::RecordedBox&) {
      behindBoxes.emplace_back(cleanResult->ListView1->isVisible(), resultRows());
    };
    fake.boxes.answers = {platform::IDNO};
    (cleanResult.get()->*c.command)();
    fake.boxes.onShow = nullptr;
    fake.boxes.answers.clear();
    ASSERT_EQ(behindBoxes.size(), 1u);
    EXPECT_TRUE(behindBoxes[0].first);
    EXPECT_EQ(behindBoxes[0].second, 2);
    EXPECT_TRUE(cleanResult->ListView1->isVisible());
  }

  // Delete of one row: hidden while the run walks the files, shown again with the other.
  cleanResult->DeselectAllClick();
  selectResultRow(0);
  app->settings.optimizeForSpeed = false;  // the run lets window messages through per file
  bool visibleDuringRun = true;
  fake.pump.actions.push_back(
      {fake.pump.calls + 1, [&] { visibleDuringRun = cleanResult->ListView1->isVisible(); }});
  cleanResult->Button3Click();
  EXPECT_FALSE(visibleDuringRun);
  EXPECT_EQ(resultRows(), 1);
  EXPECT_TRUE(cleanResult->ListView1->isVisible());
}

TEST_F(CleanResult, DeleteWithoutSelectionOnlyComplains) {
  const fs::path a = file("a.bak");
  runStandardClean();
  cleanResult->DeselectAllClick();
  fake.boxes.shown.clear();
  cleanResult->Button3Click();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].text, "Nejsou vybrané žádné položky...");
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(resultRows(), 1);
}

TEST_F(CleanResult, MoveGoesIntoTheDefaultMoveFolderAndCreatesIt) {
  const fs::path a = file("a/x.bak", 3);
  runStandardClean();
  app->settings.defaultMoveDir = "C:\\moved\\files";
  cleanResult->SelectAllClick();
  fake.boxes.shown.clear();
  QTest::mouseClick(cleanResult->Button2, Qt::LeftButton);  // "&Přesunout", Yes

  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown[0].text,
            "Opravdu si přejete přesunout 1 vybraných souborů do složky\nC:\\moved\\files");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(fs::file_size(fs::path(driveC) / "moved/files/x.bak"), 3u);
  EXPECT_FALSE(cleanResult->isVisible());
}

// With no default move folder (the home folder lies on no drive) a move asks for a folder.
TEST_F(CleanResult, MoveWithoutADefaultFolderAsksForOne) {
  const fs::path a = file("x.bak");
  runStandardClean();
  app->settings.defaultMoveDir = "";
  cleanResult->SelectAllClick();
  int asked = 0;
  cleanResult->chooseFolder = [&] {
    ++asked;
    return QString();
  };
  fake.boxes.shown.clear();
  QTest::mouseClick(cleanResult->Button2, Qt::LeftButton);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_TRUE(fs::exists(a));
}

TEST_F(CleanResult, MoveElsewhereUsesTheChosenFolderAndCancelDoesNothing) {
  const fs::path a = file("x.bak");
  runStandardClean();
  cleanResult->SelectAllClick();
  cleanResult->chooseFolder = [] { return QString(); };
  fake.boxes.shown.clear();
  cleanResult->Button5Click();
  EXPECT_TRUE(fake.boxes.shown.empty());
  EXPECT_TRUE(fs::exists(a));

  const std::string target = fake.makeFolder("c/target");
  cleanResult->chooseFolder = [&] { return QString::fromStdString(target); };
  cleanResult->SelectAllClick();
  cleanResult->Button5Click();
  ASSERT_FALSE(fake.boxes.shown.empty());
  EXPECT_EQ(fake.boxes.shown[0].text, "C:\\target");
  EXPECT_TRUE(fs::exists(fs::path(target) / "x.bak"));
  EXPECT_FALSE(fs::exists(a));
}

// The folder chosen is where the files go, also when a drive mounted while the questions
// are open moves that folder's drive to another letter.
TEST_F(CleanResult, MoveElsewhereGoesToTheChosenFolderWhenTheLettersMove) {
  const fs::path a = file("x.bak");
  const std::string data = fake.makeFolder("data");
  const std::string stick = fake.makeFolder("stick");
  fake.drives.set('D', {platform::DRIVE_FIXED, 1e9, 5e8, true, "DATA", 2, "ext4", 255, data});
  runStandardClean();
  cleanResult->SelectAllClick();
  const std::string target = fake.makeFolder("data/target");
  cleanResult->chooseFolder = [&] { return QString::fromStdString(target); };
  fake.boxes.onShow = [&](const platform::fake::RecordedBox&) {
    fake.drives.set('D',
                    {platform::DRIVE_REMOVABLE, 1e9, 5e8, true, "STICK", 3, "vfat", 255, stick});
  };
  fake.boxes.shown.clear();
  cleanResult->Button5Click();
  fake.boxes.onShow = nullptr;
  ASSERT_GE(fake.boxes.shown.size(), 2u);
  EXPECT_EQ(fake.boxes.shown[0].text, "D:\\target");
  EXPECT_TRUE(fs::exists(fs::path(target) / "x.bak"));
  EXPECT_FALSE(fs::exists(fs::path(stick) / "target"));
  EXPECT_FALSE(fs::exists(a));
}

// The chooser opens at the move folder of the settings; without that folder, at home.
TEST_F(CleanResult, MoveElsewhereOpensItsChooserAtTheMoveFolder) {
  file("x.bak");
  runStandardClean();
  cleanResult->SelectAllClick();
  const std::string moveFolder = fake.makeFolder("c/moved");
  fake.environment.homeDir = fake.makeFolder("home");
  struct Case {
    std::string setting;
    std::string opensAt;
  };
  for (const Case& c : {Case{"C:\\moved\\", moveFolder}, Case{moveFolder, moveFolder},
                        Case{"C:\\not there\\", fake.environment.homeDir}}) {
    SCOPED_TRACE(c.setting);
    app->settings.defaultMoveDir = c.setting;
    fake.boxes.shown.clear();
    EXPECT_EQ(testsupport::ChooserOpenedAt([&] { cleanResult->Button5Click(); }), c.opensAt);
    EXPECT_TRUE(fake.boxes.shown.empty()) << "a cancelled chooser moves nothing";
  }
}

TEST_F(CleanResult, MoveElsewhereRefusesADriveRootInAnErrorBox) {
  const fs::path a = file("x.bak");
  runStandardClean();
  cleanResult->SelectAllClick();
  cleanResult->chooseFolder = [&] { return QString::fromStdString(driveC); };
  fake.boxes.shown.clear();
  cleanResult->Button5Click();
  ASSERT_EQ(fake.boxes.shown.size(), 2u);
  EXPECT_EQ(fake.boxes.shown[1].text,
            "Do kořenového adresáře jednotky se soubory nepřesouvají:\r\nC:\\");
  EXPECT_EQ(fake.boxes.shown[1].caption, "Chyba");
  EXPECT_TRUE(fs::exists(a));
  EXPECT_EQ(resultRows(), 1);
}

TEST_F(CleanResult, OpenCommandsUseTheFocusedRowAndReportAFailedStart) {
  showRows({"one.txt", "two.txt"});
  focusResultRow(1);
  cleanResult->OpenShell();
  cleanResult->OpenTextClick();
  cleanResult->OpenDirClick();
  ASSERT_EQ(fake.programs.opens.size(), 2u);
  EXPECT_EQ(fake.programs.opens[0].file, driveC + "/two.txt");
  EXPECT_EQ(fake.programs.opens[0].directory, driveC);
  EXPECT_EQ(fake.programs.opens[1].file, driveC);
  ASSERT_EQ(fake.programs.starts.size(), 1u);
  EXPECT_EQ(fake.programs.starts[0].commandLine, "notepad.exe \"" + driveC + "/two.txt\"");
  EXPECT_TRUE(fake.boxes.shown.empty());

  fake.programs.shellResult = 2;
  fake.programs.result = 2;
  cleanResult->OpenShell();
  cleanResult->OpenTextClick();
  cleanResult->OpenDirClick();
  ASSERT_EQ(fake.boxes.shown.size(), 3u);
  EXPECT_EQ(fake.boxes.shown[0].text, "K připoně tohoto soubou není asociován žádný program");
  EXPECT_EQ(fake.boxes.shown[1].text, "Nepodařilo se spustit NOTEPAD (poznámkový blok)");
  EXPECT_EQ(fake.boxes.shown[2].text, "Chyba při otevírání umístění");
  for (const auto& box : fake.boxes.shown) EXPECT_EQ(box.caption, "Chyba...");
}

TEST_F(CleanResult, MaskSelectionThroughThePrompt) {
  showRows({"a.tmp", "b.txt", "c.tmp"});
  struct Case {
    std::string mask;
    bool exclude;
    std::vector<bool> before, after;
  };
  const Case cases[] = {
      {"*.tmp", false, {false, false, false}, {true, false, true}},
      {"*.tmp", true, {true, true, true}, {false, true, false}},
      {"", false, {false, true, false}, {false, true, false}},
      {std::string(5000, 'a'), false, {false, false, false}, {false, false, false}},
      {std::string(2500, '?') + "." + std::string(2499, '*'),
       false,
       {false, false, false},
       {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask.substr(0, 10));
    for (int i = 0; i < 3; ++i) selectResultRow(i, c.before[static_cast<std::size_t>(i)]);
    QTimer::singleShot(0, extension.get(), [&] {
      EXPECT_FALSE(extension->CheckBox1->isChecked()) << "cleared on every showing";
      extension->Edit1->setText(QString::fromStdString(c.mask));
      extension->CheckBox1->setChecked(c.exclude);
      extension->BitBtn1Click();
    });
    cleanResult->SelectByExtClick();
    EXPECT_EQ(cleanResult->selectionFlags(), c.after);
  }
  // "Storno" changes nothing, and the prompt keeps the last mask.
  cleanResult->DeselectAllClick();
  QTimer::singleShot(0, extension.get(), [&] {
    extension->Edit1->setText("*.*");
    extension->BitBtn2Click();
  });
  cleanResult->SelectByExtClick();
  EXPECT_EQ(cleanResult->selectionFlags(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(extension->mask(), "*.*");
}

TEST_F(CleanResult, ColumnsFollowTheWidthAndButtonsKeepToTheRight) {
  showRows({"a"});
  cleanResult->resize(795, 400);
  QApplication::processEvents();
  const int listWidth = cleanResult->ListView1->width();
  // The buttons are 94 pixels wide as made, wider where the font needs it.
  const int grown = cleanResult->Button3->width() - 94;
  EXPECT_GE(grown, 0);
  EXPECT_EQ(listWidth, cleanResult->frameGeometry().width() - 118 - grown);
  EXPECT_EQ(cleanResult->ListView1->columnWidth(0), listWidth * 18 / 77);
  EXPECT_EQ(cleanResult->ListView1->columnWidth(2), listWidth * 2 / 11);
  EXPECT_EQ(cleanResult->Button3->x(), cleanResult->frameGeometry().width() - 102 - grown);
}

}  // namespace
