#include "ui/TDiskClean.h"
#include "ui/TMainForm.h"

// Opens ZodeRarodev modally. A search hides the dialog, which ends this call; the search has
// by then shown its result window or given the main window back.
void TMainForm::DiskCleanerClick() {
  if (app_.diskClean) app_.diskClean->exec();
}
