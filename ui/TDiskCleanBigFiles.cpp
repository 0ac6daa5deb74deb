// The big-file search started from ZodeRarodev's page "Velké soubory" ("&Start hledání
// souborů"). The search itself is cleaner/BigFileSearch.h; this file checks the start, hands
// the page's settings and the selected drives over and shows the outcome.

#include <QListWidget>

#include "cleaner/BigFileSearch.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanResult.h"
#include "ui/TDiskClean.h"
#include "ui/TInfoBox.h"

// Hiding the dialog also ends its modal showing, so the main window can open it again.
void TDiskClean::Button9Click() {
  app_.abortRequested = false;
  followDrives();
  if (!cleaner::CheckBigFileStart(app_.platform.boxes, !selectedLines().empty())) {
    ListBox1->setFocus();
    return;
  }
  if (!app_.infoBox) return;
  if (MainWindowOf(app_)) MainWindowOf(app_)->widget()->setEnabled(false);
  hide();

  cleaner::BigFileRequest request = cleaner::BigFileRequestOf(app_.settings);
  request.driveLetters = selectedLetters();
  cleaner::BigFileResult result = cleaner::SearchBigFiles(app_.platform, app_.settings, request,
                                                          *app_.infoBox, app_.abortRequested);

  switch (result.outcome) {
    case cleaner::BigFileOutcome::Found:
      if (app_.cleanResult) {
        app_.cleanResult->showResults(std::move(result.table), false,
                                      app_.infoBox->counts.foldersUnreadable,
                                      app_.infoBox->keepMissing);
        break;
      }
      [[fallthrough]];
    case cleaner::BigFileOutcome::NothingFound:
      if (app_.cleanResult) app_.cleanResult->clearRows();
      giveMainWindowBack(true);
      break;
    case cleaner::BigFileOutcome::Aborted:
      giveMainWindowBack(false);
      break;
  }
}
