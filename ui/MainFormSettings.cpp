// The main window as holder of settings: loading and saving the settings file, and putting
// the loaded values onto the window (unit, "%", the "Panel" options, the timers). Controls
// write their Settings member the moment they change, so a save needs nothing from here but
// the window position.

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "core/LifeCycle.h"
#include "core/SettingsFile.h"
#include "core/WindowPlacement.h"
#include "ui/ClientPlacement.h"
#include "ui/TCleanDefine.h"
#include "ui/TConfig.h"
#include "ui/TDiskClean.h"
#include "ui/TMainForm.h"
#include "ui/TWatchSetup.h"

core::SettingsContext TMainForm::settingsContext() {
  return core::SettingsContext{app_.platform, app_.settings, app_.inventory, app_.firstLoadDone,
                               app_.programDir};
}

void TMainForm::ReadINIs() {
  const bool firstLoad = !app_.firstLoadDone;
  app_.programDir = core::ProgramDir(app_.platform);
  core::SettingsContext context = settingsContext();
  core::ReadINIs(context);
  applySettingsToWindow(firstLoad);
}

void TMainForm::WriteINIs() {
  core::SettingsContext context = settingsContext();
  core::WriteINIs(context);
}

void TMainForm::applySettingsToWindow(bool firstLoad) {
  const core::Settings& s = app_.settings;
  if (firstLoad) placeWindow(s.xPosit, s.yPosit);

  // Unit and "%" (the radio buttons and the check box only report clicks, so setting them
  // here does not rebuild the list).
  switch (s.showFreeSpaceIn) {
    case core::SizeUnit::Bytes:
      RadioButton1->setChecked(true);
      break;
    case core::SizeUnit::KiloBytes:
      RadioButton2->setChecked(true);
      break;
    case core::SizeUnit::MegaBytes:
      RadioButton3->setChecked(true);
      break;
  }
  CheckBox1->setChecked(s.showFreeSpaceInPercent);

  // Each of these sets the window to the state the value names, so a later load that finds
  // the same values changes nothing.
  setSpeedBarShown(s.showSpeedBar);
  setSpeedBarFlat(s.flatSpeedBarButtons);
  setSpeedBarHints(s.showSpeedBarHints);
  setStatusBarShown(s.showStatusBar);
  setAlwaysOnTop(s.alwaysOnTop);
  setButtonsFlat(s.flatButtons);

  Timer2->setInterval(s.autoRefreshInterval * 1000);
  Timer3->setInterval(s.checkingInterval * 1000);
  setAutoRefresh(s.autoRefreshEnabled);
  if (s.watcherEnabled) {
    Timer3->start();
  } else {
    Timer3->stop();
  }

  setMenuStyle(s.menuStyle);

  // The dialogs bound to the settings show what was just loaded, so none keeps a stale value.
  if (app_.config) app_.config->loadControls();
  if (app_.watchSetup) app_.watchSetup->showSettings();
  if (app_.diskClean) app_.diskClean->loadControls();
  if (app_.cleanDefine) app_.cleanDefine->loadControls();
}

void TMainForm::placeWindow(int x, int y) {
  // A position saved on a screen that is gone (another monitor, a smaller resolution), or one
  // that put the title bar above the screen, would leave the window out of reach; such a
  // window comes back onto the nearest screen.
  std::vector<core::ScreenArea> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    screens.push_back({area.left(), area.top(), area.width(), area.height()});
  }
  const QSize frame = frameGeometry().size().expandedTo(size());
  const core::Position placed =
      core::PlaceTitleBarOnScreen({x, y}, frame.width(), frame.height(), screens);
  PlaceClientAt(this, QPoint(placed.x, placed.y));
}

void TMainForm::setAutoRefresh(bool enabled) {
  app_.settings.autoRefreshEnabled = enabled;
  AutoRefresh->setChecked(enabled);
  if (enabled) {
    if (!Timer2->isActive()) Timer2->start();
  } else {
    Timer2->stop();
  }
}

void TMainForm::setAlwaysOnTop(bool onTop) {
  app_.settings.alwaysOnTop = onTop;
  AlwaysOnTopM->setChecked(onTop);
  // The list of undeletable files and the mask prompt keep their own layer.
  for (const auto& [name, window] : app_.windows.all()) {
    if (name == "TListofFiles" || name == "TExtension") continue;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) continue;
    // A window that exists on the desktop gets the new layer in place. Setting the flags on
    // the widget would make a new native window: that hides it, and the desktop places the
    // new one by its inner area, so every toggle moved the window (and its saved position)
    // by the size of its frame.
    const Qt::WindowFlags flags = window->windowFlags().setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (QWindow* native = window->windowHandle()) {
      window->overrideWindowFlags(flags);
      native->setFlags(flags);
    } else {
      window->setWindowFlags(flags);
    }
  }
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // The client position, as placeWindow takes it (ClientPlacement.h): the frame's position
  // is not known at every move, and mixing the two made the window creep.
  app_.settings.xPosit = geometry().x();
  app_.settings.yPosit = geometry().y();
}
