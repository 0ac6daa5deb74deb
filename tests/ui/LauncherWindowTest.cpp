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

}  // namespace
