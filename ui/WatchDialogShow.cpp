#include "ui/WatchDialogShow.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "core/LifeCycle.h"
#include "ui/AppContext.h"
#include "ui/TMainForm.h"

void PrepareWatchDialog(AppContext& app, QWidget& dialog) {
  dialog.setFont(QFont(QString::fromStdString(app.settings.usingFont), app.settings.usingFontSize));
  dialog.adjustSize();
  QWidget* anchor = app.mainForm;
  if (!anchor) return;
  if (dialog.windowHandle() && anchor->windowHandle())
    dialog.windowHandle()->setTransientParent(anchor->windowHandle());
  QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QRect frame = anchor->frameGeometry();
  dialog.move(core::SetFormPositCoordinate(area.width(), dialog.width(), frame.left()),
              core::SetFormPositCoordinate(area.height(), dialog.height(), frame.top()));
}
