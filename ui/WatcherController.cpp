/*
 * Runs the free-space check for the timer and menu commands and opens the setup window, reaching
 * both watcher windows through the AppContext.
 */
#include "ui/WatcherController.h"

#include <utility>

#include "ui/AppContext.h"
#include "ui/TWatchAlert.h"
#include "ui/TWatchSetup.h"
#include "watcher/DiskChecks.h"

WatcherController::WatcherController(AppContext& app, QObject* parent)
    : QObject(parent), app_(app) {}

void WatcherController::timerTick() {
  if (app_.settings.watcherEnabled) runChecks();
}

void WatcherController::checkNow() { runChecks(); }

void WatcherController::openSetup() {
  if (!app_.watchSetup) return;
  app_.watchSetup->show();
  app_.watchSetup->raise();
  app_.watchSetup->activateWindow();
}

void WatcherController::runChecks() {
  if (!app_.watchAlert) return;
  // The setup window counts too: while its limits are being edited, the alert must not be
  // refilled.
  const bool watcherWindowVisible =
      app_.watchAlert->isVisible() || (app_.watchSetup && app_.watchSetup->isVisible());
  watcher::AlertList list;
  const bool found = watcher::DiskChecks(app_.inventory, app_.settings.useGlobalSettings,
                                         watcherWindowVisible, list);
  // With a window visible, DiskChecks leaves the local list empty, so it must not replace the list
  // the alert shows.
  if (watcherWindowVisible) return;
  app_.watchAlert->setAlertList(std::move(list));
  if (found) app_.watchAlert->showAlert();
}
