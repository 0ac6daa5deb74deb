// The twin search started from ZodeRarodev's page "Dvojníci" ("Start hledání dvojníků"). The
// search itself is cleaner/TwinSearch.h; this file saves the settings, checks the start,
// hands the selected drives over and shows the outcome.

#include <QListWidget>

#include "cleaner/TwinSearch.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanResult.h"
#include "ui/TDiskClean.h"
#include "ui/TInfoBox.h"

// The settings are saved before the checks, so a declined search keeps the choices too.
// Hiding this dialog ends its modal showing, so the main window can open it again later.
void TDiskClean::StartDuplicatesClick() {
  if (!app_.infoBox) return;
  app_.abortRequested = false;
  if (MainWindowOf(app_)) MainWindowOf(app_)->WriteINIs();
  followDrives();
  switch (cleaner::CheckTwinsStart(app_.platform.boxes, !selectedLines().empty(), app_.settings)) {
    case cleaner::TwinStartCheck::NoDriveSelected:
      ListBox1->setFocus();
      return;
    case cleaner::TwinStartCheck::Declined:
      return;
    case cleaner::TwinStartCheck::Ok:
      break;
  }
  // Drives may have come or gone while the question was open; when none of the drives
  // selected is left, nothing is searched.
  followDrives();
  if (selectedLines().empty()) {
    ListBox1->setFocus();
    return;
  }
  if (MainWindowOf(app_)) MainWindowOf(app_)->widget()->setEnabled(false);
  hide();

  cleaner::TwinRequest request;
  request.driveLetters = selectedLetters();
  cleaner::TwinResult result = cleaner::StartDuplicates(app_.platform, app_.settings, request,
                                                        *app_.infoBox, app_.abortRequested);

  switch (result.outcome) {
    case cleaner::TwinOutcome::Found:
      if (app_.cleanResult) {
        app_.cleanResult->clearRows();
        app_.cleanResult->showResults(std::move(result.table), false,
                                      app_.infoBox->counts.foldersUnreadable,
                                      app_.infoBox->keepMissing);
        app_.cleanResult->showChangedWhileRead(result.changedWhileRead);
        break;
      }
      [[fallthrough]];
    case cleaner::TwinOutcome::NothingFound:
      giveMainWindowBack(true);
      break;
    case cleaner::TwinOutcome::Aborted:
      giveMainWindowBack(false);
      break;
  }
}
