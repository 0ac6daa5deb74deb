// The launcher commands reached from the main window's controls, over fake drives and a
// recording program starter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/fake/FakePlatform.h"
#include "support/ProgramFixture.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

namespace {

// The program's fixed drive C:, and an empty CD-ROM drive E:.
class LauncherWindow : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::fake::FakeDrive cd;
    cd.kind = platform::DRIVE_CDROM;
    cd.ready = false;
    fake.drives.set('E', cd);
    main = std::make_unique<TMainForm>(app);
    app.mainForm = main.get();
    main->CheckFreeSpaces(true);
    main->show();
  }

  AppContext app{fake.services()};
  std::unique_ptr<TMainForm> main;
};

TEST_F(LauncherWindow, KontrolovatScansTheSelectedLocalDrives) {
  ASSERT_EQ(main->ListBox1->count(), 2);
  main->ListBox1->selectAll();

  QTest::mouseClick(main->RxSpeedButton1, Qt::LeftButton);

  ASSERT_EQ(fake.programs.starts.size(), 1u);
  EXPECT_EQ(fake.programs.starts[0].commandLine, "scandskw.exe /n C: ");
  EXPECT_EQ(fake.programs.starts[0].showMode, platform::SW_SHOW);
}

TEST_F(LauncherWindow, DoubleClickRunsTheConfiguredActionOnTheClickedLine) {
  app.settings.doubleClickOnDirList = core::DoubleClickAction::Explore;
  QWidget* viewport = main->ListBox1->viewport();
  const QPoint onE = main->ListBox1->visualItemRect(main->ListBox1->item(1)).center();

  QTest::mouseClick(viewport, Qt::LeftButton, {}, onE);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, onE);

  ASSERT_EQ(fake.programs.starts.size(), 1u);
  EXPECT_EQ(fake.programs.starts[0].commandLine, "explorer E:");
  EXPECT_EQ(fake.programs.starts[0].showMode, platform::SW_SHOWNORMAL);
}

// A stick mounted before a listed drive takes that drive's letter and moves it one letter on.
// The drive the user selected stays selected under its new letter, after a refresh as well
// as when a command comes before any refresh; a drive command acts on it, not on the stick.
TEST_F(LauncherWindow, ToolsActOnTheSelectedDriveAfterTheLettersMoved) {
  platform::fake::FakeDrive data;
  data.totalBytes = 1e9L;
  data.label = "DATA";
  data.directory = "/mnt/data";
  fake.drives.set('F', data);
  platform::fake::FakeDrive other = data;
  other.label = "OTHER";
  other.directory = "/mnt/other";
  fake.drives.set('G', other);
  main->CheckFreeSpaces(true);
  ASSERT_EQ(main->ListBox1->count(), 4);  // C:, E:, F: data, G: other
  main->ListBox1->clearSelection();
  main->ListBox1->setCurrentRow(2);  // F:, the data drive, current and selected

  auto stickMounted = [&] {
    platform::fake::FakeDrive stick = data;
    stick.kind = platform::DRIVE_REMOVABLE;
    stick.label = "STICK";
    stick.directory = "/media/stick";
    fake.drives.set('F', stick);
    data.directory = "/mnt/data";
    fake.drives.set('G', data);
    fake.drives.set('H', other);
  };

  // The letters move while the list still shows the old ones: the command refreshes first.
  stickMounted();
  QTest::mouseClick(main->RxSpeedButton1, Qt::LeftButton);
  ASSERT_EQ(fake.programs.starts.size(), 1u);
  EXPECT_EQ(fake.programs.starts[0].commandLine, "scandskw.exe /n G: ");
  ASSERT_EQ(main->ListBox1->count(), 5);
  EXPECT_EQ(main->selectedLines(), std::vector<int>{3});
  EXPECT_EQ(main->currentLine(), 3);

  // Back again (the stick removed) through a refresh: the selection follows once more.
  fake.drives.remove('H');
  fake.drives.set('F', data);
  fake.drives.set('G', other);
  main->Timer2Timer();
  EXPECT_EQ(main->selectedLines(), std::vector<int>{2});
  EXPECT_EQ(main->currentLine(), 2);
  QTest::mouseClick(main->RxSpeedButton2, Qt::LeftButton);
  ASSERT_EQ(fake.programs.starts.size(), 2u);
  EXPECT_EQ(fake.programs.starts[1].commandLine, "defrag.exe F: ");

  // Selecting by kind after the letters moved selects the lines of the drives of that kind.
  stickMounted();
  main->SelectRemovableClick();
  ASSERT_EQ(main->ListBox1->count(), 5);
  EXPECT_EQ(main->selectedLines(), std::vector<int>{2});
  EXPECT_EQ(main->ListBox1->item(2)->text().left(2), "F:");
}

}  // namespace
