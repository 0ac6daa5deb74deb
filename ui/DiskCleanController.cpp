/*
 * Opens ZodeRarodev modally from the main window's commands.
 */
#include "ui/DiskCleanController.h"

#include "ui/AppContext.h"
#include "ui/TDiskClean.h"

DiskCleanController::DiskCleanController(AppContext& app, QObject* parent)
    : QObject(parent), app_(app) {}

void DiskCleanController::openDialog() {
  // The pointer is null until the dialog exists; exec blocks until the dialog ends.
  if (app_.diskClean) app_.diskClean->exec();
}
