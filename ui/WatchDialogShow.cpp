#include "ui/WatchDialogShow.h"

#include <QFont>
#include <QWidget>
#include <QWindow>

#include "ui/AppContext.h"
#include "ui/TMainForm.h"

void PrepareWatchDialog(AppContext& app, QWidget& dialog) {
  dialog.setFont(QFont(QString::fromStdString(app.settings.usingFont), app.settings.usingFontSize));
  dialog.adjustSize();
  if (!app.mainForm) return;
  if (dialog.windowHandle() && app.mainForm->windowHandle())
    dialog.windowHandle()->setTransientParent(app.mainForm->windowHandle());
  TMainForm::SetFormPosit(app.mainForm, &dialog);
}
