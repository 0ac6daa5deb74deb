/*
 * Gives a watcher window the settings' font and a size fitted to it, then ties it to the main
 * window and places it beside it.
 */
#include "ui/WatchDialogShow.h"

#include <QFont>
#include <QWidget>
#include <QWindow>

#include "ui/AppContext.h"
#include "ui/MainWindowLink.h"

void PrepareWatchDialog(AppContext& app, QWidget& dialog) {
  dialog.setFont(QFont(QString::fromStdString(app.settings.usingFont), app.settings.usingFontSize));
  dialog.adjustSize();
  // Without a main window the dialog keeps only its font and size.
  if (!MainWindowOf(app)) return;
  if (dialog.windowHandle() && MainWindowOf(app)->widget()->windowHandle())
    dialog.windowHandle()->setTransientParent(MainWindowOf(app)->widget()->windowHandle());
  SetFormPosit(MainWindowOf(app)->widget(), &dialog);
}
