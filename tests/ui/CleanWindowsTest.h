#pragma once
// A ZodeRarodev window family on the fake platform: main window, ZodeRarodev dialog, group
// editor, result window, progress box, failure list and mask prompt, with drive C: backed by a
// temporary folder. Message boxes answer from boxes.answers (defaults: OK, Yes, Ignore).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ProfileFile.h"
#include "platform/fake/FakePlatform.h"
#include "support/QtApplication.h"
#include "ui/AppContext.h"
#include "ui/TCleanDefine.h"
#include "ui/TCleanResult.h"
#include "ui/TDiskClean.h"
#include "ui/TExtension.h"
#include "ui/TInfoBox.h"
#include "ui/TListofFiles.h"
#include "ui/TMainForm.h"

namespace cleantest {

using testsupport::EnsureApplication;

// Clicks a check box or radio button on its indicator (a click far right of a short
// caption would miss it).
inline void ClickBox(QAbstractButton* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

class CleanWindows : public ::testing::Test {
 protected:
  CleanWindows() {
    EnsureApplication();
    driveC = fake.makeFolder("c");
    fake.drives.set('C', {platform::DRIVE_FIXED, 1e9, 5e8, true, "SYSTEM", 1, "ext4", 255, driveC});
    app = std::make_unique<AppContext>(fake.services());
    AppContext& a = *app;
    a.inventory.DiskCount = 1;
    a.inventory.Disks[1].Letter = 'C';
    a.inventory.Disks[1].DriveType = platform::DRIVE_FIXED;
    a.inventory.Disks[1].VolumeLabel = "SYSTEM";
    a.inventory.Disks[1].Directory = driveC;
    mainForm = std::make_unique<TMainForm>(a);
    a.mainForm = mainForm.get();
    diskClean = std::make_unique<TDiskClean>(a);
    a.diskClean = diskClean.get();
    cleanDefine = std::make_unique<TCleanDefine>(a);
    a.cleanDefine = cleanDefine.get();
    cleanResult = std::make_unique<TCleanResult>(a);
    a.cleanResult = cleanResult.get();
    infoBox = std::make_unique<TInfoBox>(a);
    a.infoBox = infoBox.get();
    listOfFiles = std::make_unique<TListofFiles>();
    a.listOfFiles = listOfFiles.get();
    extension = std::make_unique<TExtension>();
    a.extension = extension.get();
  }

  ~CleanWindows() override {
    for (QWidget* w : std::initializer_list<QWidget*>{
             extension.get(), listOfFiles.get(), infoBox.get(), cleanResult.get(),
             cleanDefine.get(), diskClean.get(), mainForm.get()})
      w->hide();
  }

  // The result list's rows, read and chosen through its model and selection model.
  int resultRows() const { return cleanResult->ListView1->model()->rowCount(); }
  QString resultText(int row, int column) const {
    return cleanResult->ListView1->model()->index(row, column).data().toString();
  }
  void selectResultRow(int row, bool selected = true) {
    const QModelIndex index = cleanResult->ListView1->model()->index(row, 0);
    cleanResult->ListView1->selectionModel()->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                   QItemSelectionModel::Rows);
  }
  void focusResultRow(int row) {
    cleanResult->ListView1->selectionModel()->setCurrentIndex(
        cleanResult->ListView1->model()->index(row, 0), QItemSelectionModel::NoUpdate);
  }

  // Creates a file below drive C:'s folder, with its folders.
  std::filesystem::path file(const std::string& relative, std::size_t size = 1) {
    const std::filesystem::path path = std::filesystem::path(driveC) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << std::string(size, 'x');
    return path;
  }

  platform::fake::FakePlatform fake;
  std::string driveC;
  std::unique_ptr<AppContext> app;
  std::unique_ptr<TMainForm> mainForm;
  std::unique_ptr<TDiskClean> diskClean;
  std::unique_ptr<TCleanDefine> cleanDefine;
  std::unique_ptr<TCleanResult> cleanResult;
  std::unique_ptr<TInfoBox> infoBox;
  std::unique_ptr<TListofFiles> listOfFiles;
  std::unique_ptr<TExtension> extension;
};

}  // namespace cleantest
