// The standard clean started from ZodeRarodev: "&Start hledání odpadků" for the selected
// drives and "Vlastní..." for one chosen folder. The search itself is cleaner/StandardClean.h;
// this file checks the start, hands the dialog's state over and shows the outcome.

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

#include "cleaner/StandardClean.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanResult.h"
#include "ui/TDiskClean.h"
#include "ui/TInfoBox.h"

std::vector<char> TDiskClean::selectedLetters() const {
  std::vector<char> letters;
  for (int line : selectedLines())
    if (line < static_cast<int>(DriveMap.size()))
      letters.push_back(
          app_.inventory.Disks[static_cast<std::size_t>(DriveMap[line].record)].Letter);
  return letters;
}

void TDiskClean::Button6Click() {
  followDrives();
  switch (cleaner::CheckCleanStart(app_.platform.boxes, !selectedLines().empty(), app_.settings)) {
    case cleaner::CleanStartCheck::NoDriveSelected:
      ListBox1->setFocus();
      return;
    case cleaner::CleanStartCheck::NoGroupChecked:
      CheckBox[1]->setFocus();  // the first box of the frame "Soubory pro čistění"
      return;
    case cleaner::CleanStartCheck::Ok:
      break;
  }
  runStandardClean("");
}

void TDiskClean::Button1Click() {
  if (PageControl1->currentIndex() != 0) return;
  const QString chosen = chooseFolder ? chooseFolder() : QString();
  if (chosen.isEmpty()) return;
  followDrives();  // TempDir, emptied as well, is a drive-letter path
  const std::optional<std::string> folder =
      cleaner::CheckCustomFolder(app_.platform, chosen.toStdString());
  if (!folder) return;
  runStandardClean(*folder);
}

// Saving the settings, disabling the main window and hiding this dialog come first; hiding
// also ends the dialog's modal showing, so the main window can open it again later.
void TDiskClean::runStandardClean(const std::string& customFolder) {
  if (!app_.infoBox) return;
  if (app_.cleanResult) app_.cleanResult->clearRows();
  if (MainWindowOf(app_)) {
    MainWindowOf(app_)->WriteINIs();
    MainWindowOf(app_)->widget()->setEnabled(false);
  }
  hide();

  cleaner::DiskCleanRequest request;
  request.driveLetters = selectedLetters();
  request.customFolder = customFolder;
  request.tempDir = TempDir;
  SubDirsToRemove.clear();
  cleaner::DiskCleanResult result = cleaner::PerformDiskClean(app_.platform, app_.settings, request,
                                                              *app_.infoBox, app_.abortRequested);

  switch (result.outcome) {
    case cleaner::DiskCleanOutcome::Found:
      SubDirsToRemove = std::move(result.SubDirsToRemove);
      if (app_.cleanResult) {
        app_.cleanResult->showResults(std::move(result.table), true, result.unreadableFolders,
                                      app_.infoBox->keepMissing);
        break;
      }
      [[fallthrough]];
    case cleaner::DiskCleanOutcome::NothingFound:
      giveMainWindowBack(true);
      break;
    case cleaner::DiskCleanOutcome::Aborted:
      giveMainWindowBack(false);
      break;
  }
}
