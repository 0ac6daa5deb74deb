// The ZodeRarodev dialog when drive letters move: a stick mounted while the dialog is open
// takes the letter of the drive the user ticked and moves that drive one letter on. The
// searches must still search the drive ticked (and the temporary folder of the showing), never
// the stick, whether the main window's refresh rebuilt the drives in between or not.

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "CleanWindowsTest.h"

namespace {

namespace fs = std::filesystem;

class DiskCleanMovedDrives : public cleantest::CleanWindows {
 protected:
  DiskCleanMovedDrives() {
    data.directory = fake.makeFolder("data");
    stick.directory = fake.makeFolder("stick");
    for (const auto& [folder, name] :
         {std::pair{data.directory, "mine"}, std::pair{stick.directory, "stick"}}) {
      fs::create_directories(folder + "/tmp");
      std::ofstream(folder + "/" + name + ".bak") << std::string(5000, 'x');
      std::ofstream(folder + "/tmp/" + name + "-temp.txt") << std::string(5000, 'x');
    }
    fake.drives.set('E', data);
    // The temporary folder lies on the data drive: TempDir "E:\tmp\" at the showing.
    fake.environment.tempDir = data.directory + "/tmp";
    app->settings.autoSelectFixed = false;
    app->settings.bigSelection = 2;  // every file from 1 kB, largest first
    app->settings.dontBeInterestedInFilesLowerThan = 1;
    mainForm->CheckFreeSpaces(true);
  }

  // Shows the dialog with the line of the data drive (E:) the only one selected.
  void showWithDataSelected() {
    diskClean->show();
    ASSERT_EQ(diskClean->ListBox1->count(), 2);
    ASSERT_EQ(diskClean->ListBox1->item(1)->text(), "E: (DATA)");
    diskClean->ListBox1->item(1)->setSelected(true);
  }

  void mountStick() {
    fake.drives.set('E', stick);
    fake.drives.set('F', data);
  }

  std::set<std::string> foundNames() const {
    std::set<std::string> names;
    for (int i = 0; i < resultRows(); ++i) names.insert(resultText(i, 0).toStdString());
    return names;
  }

  platform::fake::FakeDrive data{platform::DRIVE_FIXED, 1e9, 5e8, true, "DATA", 2, "ext4", 255, ""};
  platform::fake::FakeDrive stick{
      platform::DRIVE_REMOVABLE, 1e9, 5e8, true, "STICK", 3, "vfat", 255, ""};
};

TEST_F(DiskCleanMovedDrives, SearchesTheDriveTickedAfterItsLetterMoved) {
  struct Case {
    const char* what;
    bool refreshBeforeStart;  // the main window's timer rebuilt the drives meanwhile
    int page;
    std::set<std::string> found;
  };
  for (const Case& c :
       {Case{"standard clean", false, 0, {"mine.bak", "mine-temp.txt"}},
        Case{"standard clean after a refresh", true, 0, {"mine.bak", "mine-temp.txt"}},
        Case{"big files", false, 1, {"mine.bak", "mine-temp.txt"}},
        Case{"big files after a refresh", true, 1, {"mine.bak", "mine-temp.txt"}}}) {
    SCOPED_TRACE(c.what);
    fake.drives.remove('F');
    fake.drives.set('E', data);
    mainForm->CheckFreeSpaces(true);
    showWithDataSelected();
    mountStick();
    if (c.refreshBeforeStart) mainForm->Timer2Timer();
    diskClean->PageControl1->setCurrentIndex(c.page);
    QTest::mouseClick(c.page == 0 ? diskClean->Button6 : diskClean->Button9, Qt::LeftButton);
    EXPECT_EQ(foundNames(), c.found);
    // The dialog's list now shows the drives under their letters of now, the data drive
    // still the one selected.
    ASSERT_EQ(diskClean->ListBox1->count(), 3);
    EXPECT_EQ(diskClean->ListBox1->item(2)->text(), "F: (DATA)");
    EXPECT_EQ(diskClean->selectedLines(), std::vector<int>{2});
    cleanResult->hide();
    mainForm->setEnabled(true);
  }
}

}  // namespace
