// The ZodeRarodev dialog: drive list and selection, pages, the bound controls, the start
// checks, the modal showing that a search ends, and the progress box's abort button.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "CleanWindowsTest.h"
#include "support/ChooserOpenedAt.h"

namespace {

using cleantest::CleanWindows;

// Tests the ZodeRarodev dialog by clicking its controls or calling its handlers and then checking
// the list rows, the settings, window visibility and the message boxes it shows. The
// DiskCleanDialog fixture extends CleanWindows: addDrives fills the application's drive inventory,
// and lines reads back the drive list in row order. The fake.boxes object records each message box
// shown and supplies queued answers. Tests that need the dialog to run modally post a
// QTimer::singleShot first, so their check runs inside the modal loop and then closes the dialog
// so the triggering call can return.
class DiskCleanDialog : public CleanWindows {
 protected:
  // Drives C: fixed, D: CD-ROM, E: removable, F: network, G: without root directory.
  void addDrives() {
    // A reference, so the drives are written into the application's own inventory rather than a
    // copy.
    auto& inv = app->inventory;
    const struct {
      char letter;
      unsigned kind;
      const char* label;
    } drives[] = {{'C', platform::DRIVE_FIXED, "SYSTEM"},
                  {'D', platform::DRIVE_CDROM, "DISK"},
                  {'E', platform::DRIVE_REMOVABLE, "USB"},
                  {'F', platform::DRIVE_REMOTE, "NET"},
                  {'G', platform::DRIVE_NO_ROOT_DIR, ""}};
    // Entries go to slots i + 1, so the five drives fill Disks[1] to Disks[5] (C at 1, G at 5) and
    // slot 0 is left as it was.
    inv.DiskCount = 5;
    for (int i = 0; i < 5; ++i) {
      inv.Disks[i + 1].Letter = drives[i].letter;
      inv.Disks[i + 1].DriveType = static_cast<std::uint16_t>(drives[i].kind);
      inv.Disks[i + 1].VolumeLabel = drives[i].label;
    }
  }
  // Collects every row's text in display order, so a test can compare the whole list in one check.
  std::vector<std::string> lines() const {
    std::vector<std::string> texts;
    for (int i = 0; i < diskClean->ListBox1->count(); ++i)
      texts.push_back(diskClean->ListBox1->item(i)->text().toStdString());
    return texts;
  }
};

TEST_F(DiskCleanDialog, ListsDrivesWithoutCdRomsAndSelectsByKind) {
  addDrives();
  struct Case {
    bool fixed, removable, network;
    std::vector<int> selected;
  };
  // The list shows C, E, F and G as rows 0 to 3, because D is left out. The fixed case expects
  // rows 0 and 3, so G, which has no root directory, is selected along with the fixed drives.
  for (const Case& c : {Case{true, false, false, {0, 3}}, Case{false, true, false, {1}},
                        Case{false, false, true, {2}}, Case{false, false, false, {}}}) {
    app->settings.autoSelectFixed = c.fixed;
    app->settings.autoSelectRemovable = c.removable;
    app->settings.autoSelectNetwork = c.network;
    diskClean->show();
    // Each row is the letter, a colon and the label in parentheses, so G's empty label gives "G:
    // ()".
    EXPECT_EQ(lines(), (std::vector<std::string>{"C: (SYSTEM)", "E: (USB)", "F: (NET)", "G: ()"}));
    EXPECT_EQ(diskClean->selectedLines(), c.selected);
    ASSERT_EQ(diskClean->DriveMap.size(), 4u);
    // Row 1 is E, which sits in inventory slot 3 because D in slot 2 has no row.
    EXPECT_EQ(diskClean->DriveMap[1].record, 3);
    diskClean->hide();
  }

  diskClean->show();
  QTest::mouseClick(diskClean->Button3, Qt::LeftButton);  // adds the removable drives
  QTest::mouseClick(diskClean->Button4, Qt::LeftButton);  // adds the network drives
  // The last loop case turned all automatic selection off, so only the two button clicks chose E
  // and F, which are rows 1 and 2.
  EXPECT_EQ(diskClean->selectedLines(), (std::vector<int>{1, 2}));
  // Button2 selects all four rows, and Button5 then clears the whole selection.
  QTest::mouseClick(diskClean->Button2, Qt::LeftButton);
  EXPECT_EQ(diskClean->selectedLines(), (std::vector<int>{0, 1, 2, 3}));
  QTest::mouseClick(diskClean->Button5, Qt::LeftButton);
  EXPECT_TRUE(diskClean->selectedLines().empty());
}

TEST_F(DiskCleanDialog, CustomFolderButtonBelongsToTheFirstPageOnly) {
  int chooserCalls = 0;
  // The fake chooser counts its calls and returns an empty string, which the dialog treats as a
  // cancelled choice.
  diskClean->chooseFolder = [&] {
    ++chooserCalls;
    return QString();  // cancelled
  };
  diskClean->show();
  EXPECT_EQ(diskClean->PageControl1->count(), 3);
  EXPECT_EQ(diskClean->PageControl1->tabText(0), QStringLiteral("Odpadky"));
  EXPECT_EQ(diskClean->PageControl1->tabText(1), QStringLiteral("Velké soubory"));
  EXPECT_EQ(diskClean->PageControl1->tabText(2), QStringLiteral("Dvojníci"));
  EXPECT_TRUE(diskClean->Button1->isVisible());
  // On pages 1 and 2 the button is hidden. Calling its handler directly there must not open the
  // chooser either, which the zero count below confirms.
  for (int page : {1, 2}) {
    diskClean->PageControl1->setCurrentIndex(page);
    EXPECT_FALSE(diskClean->Button1->isVisible()) << page;
    diskClean->Button1Click();
  }
  EXPECT_EQ(chooserCalls, 0);

  diskClean->PageControl1->setCurrentIndex(0);
  EXPECT_TRUE(diskClean->Button1->isVisible());
  QTest::mouseClick(diskClean->Button1, Qt::LeftButton);
  EXPECT_EQ(chooserCalls, 1);
  EXPECT_TRUE(fake.boxes.shown.empty()) << "a cancelled chooser does nothing";
  EXPECT_TRUE(diskClean->isVisible());
}

// The real choosers open in a folder that answered just now (the home folder here), never
// in the current folder, which may lie on a mount that stopped answering.
TEST_F(DiskCleanDialog, ChoosersOpenAtHome) {
  using testsupport::ChooserOpenedAt;
  // The chained assignment makes home the fake environment's home folder, so the two expected
  // paths compare against it.
  const std::string home = fake.environment.homeDir = fake.makeFolder("home");
  EXPECT_EQ(ChooserOpenedAt([&] { diskClean->chooseFolder(); }), home);
  EXPECT_EQ(ChooserOpenedAt([&] { cleanResult->chooseListFile(); }), home);
}

// No drives are added here, and the chooser returns a folder created by the fake. The expected
// result is a single error box, while the dialog stays open and the result window stays hidden.
TEST_F(DiskCleanDialog, CustomFolderOutsideTheDrivesIsRefused) {
  const std::string outside = fake.makeFolder("elsewhere");
  diskClean->chooseFolder = [&] { return QString::fromStdString(outside); };
  diskClean->show();
  diskClean->Button1Click();
  ASSERT_EQ(fake.boxes.shown.size(), 1u);
  EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba při výběru umístění");
  EXPECT_TRUE(diskClean->isVisible());
  EXPECT_FALSE(cleanResult->isVisible());
}

TEST_F(DiskCleanDialog, StartChecksDrivesThenGroupsAndStaysOpen) {
  struct Case {
    bool selectDrive;
    bool anyGroup;
    const char* text;
  };
  // In the first case a group is checked but no drive is selected. In the second a drive is
  // selected but no group is checked. Each case must produce only its own message.
  for (const Case& c : {Case{false, true, "Nejsou vybrané žádné jednotky..."},
                        Case{true, false, "Nejsou vybrané žádné typy souborů pro vyhledávání"}}) {
    SCOPED_TRACE(c.text);
    app->settings.autoSelectFixed = c.selectDrive;
    diskClean->show();
    // Sets boxes 1 to 7, leaving only box 2 checked when a group is wanted.
    for (int i = 1; i <= 7; ++i) diskClean->CheckBox[i]->setChecked(c.anyGroup && i == 2);
    // Clears the boxes recorded so far, so only the box raised by the start check is counted.
    fake.boxes.shown.clear();
    QTest::mouseClick(diskClean->Button6, Qt::LeftButton);
    ASSERT_EQ(fake.boxes.shown.size(), 1u);
    EXPECT_EQ(fake.boxes.shown[0].text, c.text);
    EXPECT_EQ(fake.boxes.shown[0].caption, "Chyba");
    EXPECT_EQ(fake.boxes.shown[0].style & platform::MB_ICONSTOP, platform::MB_ICONSTOP);
    EXPECT_TRUE(diskClean->isVisible());
    // The main window stays enabled because no search was started.
    EXPECT_TRUE(mainForm->isEnabled());
    diskClean->hide();
  }
}

TEST_F(DiskCleanDialog, GroupBoxesMirrorIntoTheSettingsAndShowTheGroupNames) {
  diskClean->show();
  // Box 4 writes groupChecked[3] and cleanGroups[2]. Box 1 was checked before, so its click clears
  // groupChecked[0]. cleanGroups[0] stays set because box 2 feeds the same group.
  cleantest::ClickBox(diskClean->CheckBox[4]);
  cleantest::ClickBox(diskClean->CheckBox[1]);
  EXPECT_TRUE(app->settings.groupChecked[3]);
  EXPECT_TRUE(app->settings.cleanGroups[2].Checked);
  EXPECT_FALSE(app->settings.groupChecked[0]);
  EXPECT_TRUE(app->settings.cleanGroups[0].Checked) << "box 2 is still checked";

  app->settings.cleanGroups[5].Name = "Moje";
  // FormActivate relabels the boxes from the group names, so box 7 shows group 5's name while box
  // 1 keeps its fixed caption.
  diskClean->FormActivate();
  EXPECT_EQ(diskClean->CheckBox[7]->text(), QStringLiteral("Moje"));
  EXPECT_EQ(diskClean->CheckBox[1]->text(), QStringLiteral("Odkládací adresář(e)"));
}

TEST_F(DiskCleanDialog, BigFileAndTwinControlsFollowAndWriteTheSettings) {
  struct Case {
    int selection;
    bool r3, r4, r5;
  };
  for (const Case& c :
       {Case{1, false, true, false}, Case{2, false, false, true}, Case{7, false, false, false}}) {
    app->settings.bigSelection = c.selection;
    diskClean->loadControls();
    EXPECT_EQ(diskClean->RadioButton3->isChecked(), c.r3) << c.selection;
    EXPECT_EQ(diskClean->RadioButton4->isChecked(), c.r4) << c.selection;
    EXPECT_EQ(diskClean->RadioButton5->isChecked(), c.r5) << c.selection;
    EXPECT_EQ(app->settings.bigSelection, c.selection) << "loading writes nothing back";
  }
  diskClean->show();
  diskClean->PageControl1->setCurrentIndex(1);
  // A click into SpinEdit2 selects its radio style and writes bigSelection 1. The value change
  // below is written straight to biggerThanMB.
  QTest::mouseClick(diskClean->SpinEdit2, Qt::LeftButton);
  EXPECT_EQ(app->settings.bigSelection, 1) << "a click into the count chooses its style";
  diskClean->SpinEdit1->setValue(5);
  EXPECT_EQ(app->settings.biggerThanMB, 5);

  diskClean->PageControl1->setCurrentIndex(2);
  // The page opens with CheckBox12 checked and locked.
  EXPECT_TRUE(diskClean->CheckBox12->isChecked());
  EXPECT_FALSE(diskClean->CheckBox12->isEnabled());
  // RadioButton6 sets twinsOnDifferentDrives and unchecks RadioButton7. CheckBox13 sets
  // twinsCheckLength.
  cleantest::ClickBox(diskClean->RadioButton6);
  cleantest::ClickBox(diskClean->CheckBox13);
  EXPECT_TRUE(app->settings.twinsOnDifferentDrives);
  EXPECT_TRUE(app->settings.twinsCheckLength);
  EXPECT_FALSE(diskClean->RadioButton7->isChecked());
  // "Jména nerozhodují" only goes with "Stejný obsah".
  EXPECT_FALSE(diskClean->CheckBox17->isEnabled());
  cleantest::ClickBox(diskClean->CheckBox16);
  EXPECT_TRUE(app->settings.twinsCheckContent);
  EXPECT_TRUE(diskClean->CheckBox17->isEnabled());
  // Checking CheckBox17 unchecks CheckBox12 and disables CheckBox15. Clearing CheckBox16 reverses
  // both changes and disables CheckBox17 again.
  cleantest::ClickBox(diskClean->CheckBox17);
  EXPECT_TRUE(app->settings.twinsAnyName);
  EXPECT_FALSE(diskClean->CheckBox12->isChecked()) << "names do not count";
  EXPECT_FALSE(diskClean->CheckBox15->isEnabled());
  cleantest::ClickBox(diskClean->CheckBox16);  // content off: names count again
  EXPECT_TRUE(diskClean->CheckBox12->isChecked());
  EXPECT_TRUE(diskClean->CheckBox15->isEnabled());
  EXPECT_FALSE(diskClean->CheckBox17->isEnabled());
}

TEST_F(DiskCleanDialog, CloseSavesTheSettings) {
  diskClean->show();
  cleantest::ClickBox(diskClean->CheckBox[3]);
  QTest::mouseClick(diskClean->BitBtn1, Qt::LeftButton);  // "Zavřít"
  EXPECT_FALSE(diskClean->isVisible());
  // The settings file is written to the fake system folder. The Group 3 key follows box 3, which
  // stores "1" once checked.
  const std::string file = fake.environment.systemDir + "/Quarl95v42.ini";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(platform::getPrivateProfileString(fake.environment, "ZodeRarodev", "Group 3 Checked",
                                              "", "Quarl95v42.ini"),
            "1");
  // The help handler records topic 1 in the fake environment.
  diskClean->BitBtn2Click();
  EXPECT_EQ(fake.environment.helpTopics, std::vector<int>{1});
}

TEST_F(DiskCleanDialog, ConfigureOpensTheConfigurationDialogAtItsZodeRarodevPage) {
  diskClean->show();
  diskClean->BitBtn3Click();  // no configuration dialog yet: nothing happens

  QDialog config;
  auto* pages = new QTabWidget(&config);
  pages->addTab(new QWidget, QStringLiteral("Obecné"));
  pages->addTab(new QWidget, QStringLiteral("&ZodeRarodev"));
  // The dialog looks for the configuration window under the name "TConfig", which the first click
  // above did not have.
  app->windows.add("TConfig", &config);
  int shownPage = -1;
  // Runs once the configuration dialog's modal loop starts. It records the page shown and rejects
  // the dialog so that the click returns. Page 1 is the tab titled "&ZodeRarodev".
  QTimer::singleShot(0, &config, [&] {
    shownPage = pages->currentIndex();
    config.reject();
  });
  QTest::mouseClick(diskClean->BitBtn3, Qt::LeftButton);
  EXPECT_EQ(shownPage, 1);
}

// The search hides the dialog; that must end its modal showing, or the main window could
// never open it again.
TEST_F(DiskCleanDialog, ASearchEndsTheModalShowingSoTheDialogOpensAgain) {
  file("a/x.bak");
  for (int run = 0; run < 2; ++run) {
    // Fires inside the modal loop that DiskCleanerClick starts and presses the start button.
    // DiskCleanerClick returns only after that modal showing ends. The second run proves the
    // dialog can be opened again.
    QTimer::singleShot(0, diskClean.get(), [this] { diskClean->Button6Click(); });
    mainForm->DiskCleanerClick();
    EXPECT_FALSE(diskClean->isVisible()) << run;
    EXPECT_TRUE(cleanResult->isVisible()) << run;
    cleanResult->hide();
  }
}

// Every entry that names ZodeRarodev in the main window's menus, tray menu and tool bar
// opens it modally.
TEST_F(DiskCleanDialog, EveryZodeRarodevEntryOfTheMainWindowOpensTheDialog) {
  std::vector<QAction*> entries;
  // Removing '&' strips the menu mnemonic, so "&ZodeRarodev" also matches. The tool bar entry is
  // added by hand from SpeedItem[4].
  for (QAction* action : mainForm->findChildren<QAction*>())
    if (action->text().remove('&') == "ZodeRarodev" || action->text() == "Disk Cleaner")
      entries.push_back(action);
  entries.push_back(mainForm->SpeedItem[4]);
  EXPECT_EQ(entries.size(), 4u);  // main menu, pop-up menu, tray menu, tool bar
  for (QAction* entry : entries) {
    SCOPED_TRACE(entry->text().toStdString());
    bool modal = false;
    // Checks, within the modal loop, that the dialog is the active modal widget, then closes it so
    // trigger() returns.
    QTimer::singleShot(0, diskClean.get(), [&] {
      modal = diskClean->isVisible() && QApplication::activeModalWidget() == diskClean.get();
      diskClean->BitBtn1Click();  // "Zavřít"
    });
    entry->trigger();
    EXPECT_TRUE(modal);
    EXPECT_FALSE(diskClean->isVisible());
  }
}

TEST_F(DiskCleanDialog, AbortButtonAsksAndSetsTheFlagUnlessAnsweredNo) {
  // IDNO comes first, then IDYES. The flag is reset before each run, and the queued answer replies
  // to the confirmation box, so only IDYES leaves abortRequested set.
  for (const int answer : {platform::IDNO, platform::IDYES}) {
    app->abortRequested = false;
    fake.boxes.answers = {answer};
    QTest::mouseClick(infoBox->Button1, Qt::LeftButton);
    EXPECT_EQ(fake.boxes.shown.back().text, "Opravdu si přejete přerušit prováděnou akci ?");
    EXPECT_EQ(fake.boxes.shown.back().caption, "Potvrzení...");
    EXPECT_EQ(app->abortRequested, answer == platform::IDYES);
  }
}

}  // namespace
