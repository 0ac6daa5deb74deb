// The watcher windows over a real main window, fake drives and a settings file in a
// temporary system directory.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>
#include <vector>

#include "core/SettingsFile.h"
#include "platform/ProfileFile.h"
#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/NumberEdit.h"
#include "ui/TMainForm.h"
#include "ui/TWatchAlert.h"
#include "ui/TWatchSetup.h"

namespace {

// Bytes in a megabyte, as a long double like the drive byte fields, so 100 * MB is a free space of
// 100 MB.
constexpr long double MB = 1048576.0L;

using testsupport::EnsureApplication;

// Clears the editor before typing so the text replaces its value instead of adding to it; keys go
// through the line edit as a user's would, so the edit's change handling runs at once, which the
// tests check on the drive values straight after.
void Type(NumberEdit* edit, const QString& text) {
  edit->lineEdit()->clear();
  QTest::keyClicks(edit->lineEdit(), text);
}

// Builds the three watcher windows over one AppContext and registers each in it, so each window
// reaches the others through the context; fake is declared before app because members are built in
// declaration order and app takes fake's services.
class WatchWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    main = std::make_unique<TMainForm>(app);
    app.mainForm = main.get();
    setup = std::make_unique<TWatchSetup>(app);
    app.watchSetup = setup.get();
    alert = std::make_unique<TWatchAlert>(app);
    app.watchAlert = alert.get();
  }

  // DiskCount is raised before use, so the first drive added lands in slot 1; slot 0 is not a
  // drive, and the tests read the global limit from it (after Global setting=300,
  // disk(0).MinFreeMB is 300).
  void addDrive(char letter, unsigned kind, long double freeBytes) {
    core::DriveInfo& drive = app.inventory.Disks[++app.inventory.DiskCount];
    drive.Letter = letter;
    drive.DriveType = static_cast<std::uint16_t>(kind);
    drive.TotalBytes = 100000 * MB;
    drive.FreeBytes = freeBytes;
  }
  // Writes the settings file and loads it as the program's first load does.
  void load(const std::string& diskChecking) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before ReadINIs reads it.
    std::ofstream(fake.environment.systemDir + "/" + core::kSettingsFileName) << "[DiskChecking]\n"
                                                                              << diskChecking;
    main->ReadINIs();
  }
  std::string saved(const std::string& key) {
    // The default (none) tells a key that was never written apart from one written empty.
    return platform::getPrivateProfileString(fake.environment, "DiskChecking", key, "(none)",
                                             core::kSettingsFileName);
  }
  core::DriveInfo& disk(int index) { return app.inventory.Disks[index]; }
  QStringList alertLines() {
    QStringList lines;
    for (int i = 0; i < alert->ListBox1->count(); ++i) lines << alert->ListBox1->item(i)->text();
    return lines;
  }

  platform::fake::FakePlatform fake;
  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> main;
  std::unique_ptr<TWatchSetup> setup;
  std::unique_ptr<TWatchAlert> alert;
};

// Of the five drives only the fixed C: and F: are offered after the global entry; with per-drive
// settings the combo box opens on C: at index 1, and the per-drive check box is enabled there but
// not on the global entry.
TEST_F(WatchWindows, SetupOffersFixedDrivesAndDisablesTheMainWindowWhileShown) {
  using namespace platform;
  addDrive('A', DRIVE_REMOVABLE, 0);
  addDrive('C', DRIVE_FIXED, 100 * MB);
  addDrive('E', DRIVE_CDROM, 0);
  addDrive('N', DRIVE_REMOTE, 100 * MB);
  addDrive('F', DRIVE_FIXED, 100 * MB);
  load("Use global settings=0\n");

  main->DiskCheckMClick();
  ASSERT_TRUE(setup->isVisible());
  EXPECT_FALSE(main->isEnabled());
  QStringList entries;
  for (int i = 0; i < setup->ComboBox1->count(); ++i) entries << setup->ComboBox1->itemText(i);
  EXPECT_EQ(entries, (QStringList{"Globálně", "Disk C:", "Disk F:"}));
  EXPECT_EQ(setup->ComboBox1->currentIndex(), 1);  // per-drive mode starts on the first drive
  EXPECT_TRUE(setup->CheckBox2->isEnabled());

  setup->ComboBox1->setCurrentIndex(0);
  EXPECT_FALSE(setup->CheckBox2->isEnabled());

  QTest::mouseClick(setup->HelpBtn, Qt::LeftButton);
  EXPECT_EQ(fake.environment.helpTopics, std::vector<int>{20});
  QTest::mouseClick(setup->OKBtn, Qt::LeftButton);
  EXPECT_FALSE(setup->isVisible());
  EXPECT_TRUE(main->isEnabled());
}

// Typed values take effect at once (500 into slot 0, 30 into the interval), yet Storno reads the
// file again and restores 10 and 300; WatchOff on C: is not in the file, so it survives, and
// closing the window acts like Storno.
TEST_F(WatchWindows, StornoAndCloseReadTheFileAgainButKeepSwitchedOffDrives) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  load("Checking Interval=10\nGlobal setting=300\n");

  main->DiskCheckMClick();
  ASSERT_EQ(setup->ComboBox1->currentIndex(), 0);
  Type(setup->SpinEdit1, "500");
  Type(setup->SpinEdit2, "30");
  EXPECT_EQ(disk(0).MinFreeMB, 500);
  EXPECT_EQ(app.settings.checkingInterval, 30);
  setup->ComboBox1->setCurrentIndex(1);
  setup->CheckBox2->click();
  EXPECT_TRUE(disk(1).WatchOff);
  QTest::mouseClick(setup->CancelBtn, Qt::LeftButton);

  EXPECT_FALSE(setup->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(app.settings.checkingInterval, 10);
  EXPECT_EQ(setup->SpinEdit2->value(), 10);
  EXPECT_EQ(disk(0).MinFreeMB, 300);
  EXPECT_TRUE(disk(1).WatchOff);

  main->DiskCheckMClick();
  Type(setup->SpinEdit2, "45");
  setup->close();
  EXPECT_FALSE(setup->isVisible());
  EXPECT_EQ(app.settings.checkingInterval, 10);
}

TEST_F(WatchWindows, SetupMinimumEditsBothLimitsAndEmptyCountsAsZero) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  load("Use global settings=0\nDisk C:=400\n");
  // Set before the setup opens to show that showing C: puts its limit, 400, into WarnBelowMB as
  // well as into the field.
  disk(1).WarnBelowMB = 50;  // re-armed in the alert

  main->DiskCheckMClick();  // shows C: (400) where the field showed 0: the limit is reset
  EXPECT_EQ(setup->SpinEdit1->value(), 400);
  EXPECT_EQ(disk(1).WarnBelowMB, 400);

  // An empty field sets both limits to 0, and typing 250 then sets both to 250.
  setup->SpinEdit1->lineEdit()->clear();
  EXPECT_EQ(disk(1).MinFreeMB, 0);
  EXPECT_EQ(disk(1).WarnBelowMB, 0);
  Type(setup->SpinEdit1, "250");
  EXPECT_EQ(disk(1).MinFreeMB, 250);
  EXPECT_EQ(disk(1).WarnBelowMB, 250);
}

TEST_F(WatchWindows, SetupOkByEnterSavesAndSetsTheWatcherTimer) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  load("Enabled=0\nChecking Interval=10\n");
  main->DiskCheckMClick();
  setup->CheckBox1->click();
  Type(setup->SpinEdit2, "25");
  // Return in the interval field presses OK, which saves both keys and sets Timer3 to the interval
  // in milliseconds: 25 seconds gives 25000.
  QTest::keyClick(setup->SpinEdit2, Qt::Key_Return);

  EXPECT_FALSE(setup->isVisible());
  EXPECT_EQ(main->Timer3->interval(), 25000);
  EXPECT_TRUE(main->Timer3->isActive());
  EXPECT_EQ(saved("Enabled"), "1");
  EXPECT_EQ(saved("Checking Interval"), "25");
}

TEST_F(WatchWindows, TimerTickChecksOnlyWhenEnabledAndNoWatcherWindowIsShown) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  load("Enabled=0\nGlobal setting=500\n");
  // C: has 100 MB free against a global limit of 500, but with Enabled=0 a tick shows nothing.
  main->Timer3Timer();
  EXPECT_FALSE(alert->isVisible());

  // Check now works with the watcher off.
  main->DoDiskChecksMClick();
  ASSERT_TRUE(alert->isVisible());
  EXPECT_EQ(alertLines(), QStringList{"Disk C:"});

  // While the alert is shown a tick changes nothing in it.
  app.settings.watcherEnabled = true;
  // D: with 10 MB is added while the alert is open; it appears only at the tick after both watcher
  // windows are hidden.
  addDrive('D', platform::DRIVE_FIXED, 10 * MB);
  main->Timer3Timer();
  EXPECT_EQ(alertLines(), QStringList{"Disk C:"});
  alert->hide();

  // Nor while the setup window is shown.
  main->DiskCheckMClick();
  main->Timer3Timer();
  EXPECT_FALSE(alert->isVisible());
  setup->hide();

  main->Timer3Timer();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(alertLines(), (QStringList{"Disk C:", "Disk D:"}));
  alert->hide();

  // Nothing below: the alert stays hidden and its list is emptied.
  disk(0).WarnBelowMB = 5;
  main->Timer3Timer();
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(alert->ListBox1->count(), 0);
}

// The main window's menus, tray menu and tool bar run the watcher's commands, and so does
// its running Timer3.
TEST_F(WatchWindows, EveryWatcherEntryAndTheRunningTimerReachTheirCommands) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  // An interval of 1 second lets the running Timer3 bring up the alert well within the 5000 ms
  // wait at the end.
  load("Enabled=1\nGlobal setting=500\nChecking Interval=1\n");
  // Collects the actions whose text is the caption with or without a leading &, then adds the tool
  // bar item, so each entry is triggered once.
  auto entries = [this](const QString& caption, QAction* toolBarItem) {
    std::vector<QAction*> found;
    for (QAction* action : main->findChildren<QAction*>())
      if (action->text() == caption || action->text() == "&" + caption) found.push_back(action);
    found.push_back(toolBarItem);
    return found;
  };

  const std::vector<QAction*> checks = entries("Provést kontrolu systému", main->SpeedItem[2]);
  EXPECT_EQ(checks.size(), 4u);  // main menu, pop-up menu, tray menu, tool bar
  for (QAction* entry : checks) {
    SCOPED_TRACE(entry->text().toStdString());
    entry->trigger();
    EXPECT_TRUE(alert->isVisible());
    alert->hide();
  }
  const std::vector<QAction*> setups = entries("Hlídání systému", main->SpeedItem[3]);
  EXPECT_EQ(setups.size(), 4u);
  for (QAction* entry : setups) {
    SCOPED_TRACE(entry->text().toStdString());
    entry->trigger();
    EXPECT_TRUE(setup->isVisible());
    setup->hide();
  }

  ASSERT_TRUE(main->Timer3->isActive());
  EXPECT_TRUE(QTest::qWaitFor([this] { return alert->isVisible(); }, 5000));
  EXPECT_EQ(alertLines(), QStringList{"Disk C:"});
}

TEST_F(WatchWindows, GlobalAlertLowersTheGlobalLimitForTheNextCheck) {
  addDrive('C', platform::DRIVE_FIXED, 150 * MB);
  addDrive('D', platform::DRIVE_FIXED, 50 * MB);
  load("Global setting=500\n");
  main->DoDiskChecksMClick();
  // Both drives lie below the global 500 MB: C: with 150 and D: with 50.
  ASSERT_EQ(alertLines(), (QStringList{"Disk C:", "Disk D:"}));

  EXPECT_FALSE(alert->RadioButton1->isEnabled());
  EXPECT_TRUE(alert->RadioButton2->isChecked());
  EXPECT_EQ(alert->RadioButton2->text(), "Snížit globální min. na");
  EXPECT_EQ(alert->LimitCaption->text(), "Globální min. kapacita:");
  EXPECT_EQ(alert->FreeSpaceValue->text(), "150 MB");
  EXPECT_EQ(alert->LimitValue->text(), "500 MB");
  alert->ListBox1->setCurrentRow(1);
  EXPECT_EQ(alert->FreeSpaceValue->text(), "50 MB");
  // In global mode the alert edits slot 0 whichever line is selected.
  EXPECT_EQ(alert->editedIndex(), 0);
  EXPECT_EQ(alert->SpinEdit1->value(), 500);

  // 100 lowers only the warning limit in slot 0; the minimum and the saved Global setting stay
  // 500, so at the next check C: (150) is no longer below and only D: (50) is.
  Type(alert->SpinEdit1, "100");
  QTest::mouseClick(alert->OKBtn, Qt::LeftButton);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(disk(0).WarnBelowMB, 100);
  EXPECT_EQ(disk(0).MinFreeMB, 500);
  EXPECT_EQ(saved("Global setting"), "500");

  main->DoDiskChecksMClick();
  EXPECT_EQ(alertLines(), QStringList{"Disk D:"});
}

TEST_F(WatchWindows, PerDriveAlertEditsOnlyTheSelectedDriveAndCanMakeItTheDefault) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  addDrive('D', platform::DRIVE_FIXED, 200 * MB);
  load("Use global settings=0\nDisk C:=500\nDisk D:=500\n");
  main->DoDiskChecksMClick();
  ASSERT_EQ(alertLines(), (QStringList{"Disk C:", "Disk D:"}));
  EXPECT_TRUE(alert->RadioButton1->isEnabled());
  EXPECT_EQ(alert->RadioButton2->text(), "Příště upozornit při <");
  EXPECT_EQ(alert->LimitCaption->text(), "Nastavená min. kapacita:");

  alert->ListBox1->setCurrentRow(1);
  // In per-drive mode the second line, D:, edits its own drive slot 2.
  EXPECT_EQ(alert->editedIndex(), 2);
  Type(alert->SpinEdit1, "150");
  EXPECT_EQ(disk(2).WarnBelowMB, 150);
  EXPECT_EQ(disk(1).WarnBelowMB, 500);
  EXPECT_EQ(saved("Disk D:"), "500");

  // The check box makes the warning limit D:'s minimum and saves it, then disables itself until a
  // line step runs again.
  alert->CheckBox2->click();
  EXPECT_FALSE(alert->CheckBox2->isEnabled());
  EXPECT_EQ(disk(2).MinFreeMB, 150);
  EXPECT_EQ(saved("Disk D:"), "150");
  EXPECT_EQ(saved("Disk C:"), "500");

  // A click on the line that is already current runs the line step again.
  const QRect line = alert->ListBox1->visualItemRect(alert->ListBox1->item(1));
  QTest::mouseClick(alert->ListBox1->viewport(), Qt::LeftButton, {}, line.center());
  EXPECT_TRUE(alert->CheckBox2->isEnabled());

  // Switching C: off from the alert silences it until the program ends.
  alert->ListBox1->setCurrentRow(0);
  EXPECT_EQ(alert->SpinEdit1->value(), 500);
  EXPECT_TRUE(alert->CheckBox2->isEnabled());
  // With C: switched off and D: at 200 MB above its new limit of 150, nothing is left to report,
  // so the next check shows no alert.
  alert->RadioButton1->click();
  EXPECT_TRUE(disk(1).WatchOff);
  QTest::mouseClick(alert->OKBtn, Qt::LeftButton);
  main->DoDiskChecksMClick();
  EXPECT_FALSE(alert->isVisible());
}

TEST_F(WatchWindows, SwitchingTheWatcherOffInTheAlertSavesIt) {
  addDrive('C', platform::DRIVE_FIXED, 100 * MB);
  load("Enabled=1\nGlobal setting=500\n");
  // With Enabled=1 a tick shows the alert for C: (100 MB below 500).
  main->Timer3Timer();
  ASSERT_TRUE(alert->isVisible());
  EXPECT_FALSE(alert->CheckBox1->isChecked());
  // Checking CheckBox1 switches the watcher off; OK then saves Enabled=0, and the setup window
  // shows it unchecked.
  alert->CheckBox1->click();
  QTest::mouseClick(alert->HelpBtn, Qt::LeftButton);
  QTest::keyClick(alert.get(), Qt::Key_Escape);  // Esc presses OK

  EXPECT_FALSE(alert->isVisible());
  EXPECT_FALSE(app.settings.watcherEnabled);
  EXPECT_EQ(saved("Enabled"), "0");
  EXPECT_EQ(fake.environment.helpTopics, std::vector<int>{20});
  main->DiskCheckMClick();
  EXPECT_FALSE(setup->CheckBox1->isChecked());
}

}  // namespace
