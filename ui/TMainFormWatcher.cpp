#include <utility>

#include "ui/TMainForm.h"
#include "ui/TWatchAlert.h"
#include "ui/TWatchSetup.h"
#include "watcher/DiskChecks.h"

namespace {

// DiskChecks: one check over the inventory. While either watcher window is visible it does
// nothing, so the alert's list never changes under the user; otherwise the alert's list is
// rebuilt (empty when nothing is below) and the alert is shown when a drive is below.
void RunDiskChecks(AppContext& app) {
  if (!app.watchAlert) return;
  const bool watcherWindowVisible =
      app.watchAlert->isVisible() || (app.watchSetup && app.watchSetup->isVisible());
  watcher::AlertList list;
  const bool found = watcher::DiskChecks(app.inventory, app.settings.useGlobalSettings,
                                         watcherWindowVisible, list);
  if (watcherWindowVisible) return;
  app.watchAlert->setAlertList(std::move(list));
  if (found) app.watchAlert->showAlert();
}

}  // namespace

// The periodic tick: checks only while "Enabled" is on; with it off the timer may keep
// running and its ticks do nothing.
void TMainForm::Timer3Timer() {
  if (app().settings.watcherEnabled) RunDiskChecks(app());
}

// Check now, whatever "Enabled" says.
void TMainForm::DoDiskChecksMClick() { RunDiskChecks(app()); }

// The setup window is shown without being modal; it disables the main window itself.
void TMainForm::DiskCheckMClick() {
  if (!app().watchSetup) return;
  app().watchSetup->show();
  app().watchSetup->raise();
  app().watchSetup->activateWindow();
}
