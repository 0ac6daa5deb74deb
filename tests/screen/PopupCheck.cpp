// popup_check: the program's windows on a real X server (run by scripts/check-popups.sh
// under Xvfb, with and without a window manager), over a fake machine. It opens every
// pop-up menu, submenu and drop-down list, reads back the pixels the X server shows for it
// and fails when they are all one colour, which is what a pop-up drawn black (or not at all)
// looks like. It also fails when the main window's menu bar hides menus behind its overflow
// button. Not part of the test suite, which runs without a display.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "platform/fake/FakePlatform.h"
#include "ui/MainFormEntry.h"
#include "ui/TMainForm.h"

namespace {

int failures = 0;

// The pixels the X server shows in `area` (global coordinates), read from the root window.
QImage ScreenPixels(const QRect& area) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

void Report(const QString& what, const QRect& area) {
  const QImage image = ScreenPixels(area);
  QSet<QRgb> colours;
  for (int y = 0; y < image.height() && colours.size() < 2; ++y)
    for (int x = 0; x < image.width() && colours.size() < 2; ++x) colours.insert(image.pixel(x, y));
  const bool ok = !image.isNull() && colours.size() > 1;
  if (!ok) ++failures;
  // With POPUP_CHECK_SAVE set to a folder, every capture is kept there for a look.
  static int shot = 0;
  const QString folder = qEnvironmentVariable("POPUP_CHECK_SAVE");
  if (!folder.isEmpty())
    image.save(QStringLiteral("%1/%2.png").arg(folder).arg(++shot, 2, 10, QChar('0')));
  std::printf("%s %s (%dx%d)\n", ok ? "ok  " : "FAIL", qPrintable(what), area.width(),
              area.height());
}

// Waits until `widget` is shown on the screen and painted.
void WaitShown(QWidget* widget) {
  if (widget->windowHandle() && !QTest::qWaitForWindowExposed(widget->windowHandle(), 3000))
    std::printf("note: %s was not exposed within 3 s\n", qPrintable(widget->objectName()));
  QTest::qWait(150);
}

void CheckMenu(QMenu* menu, const QString& path) {
  menu->popup(QPoint(40, 40));
  WaitShown(menu);
  Report("menu " + path, menu->geometry());
  for (QAction* action : menu->actions())
    if (action->menu()) CheckMenu(action->menu(), path + " > " + action->text());
  menu->hide();
  QTest::qWait(50);
}

void CheckComboBoxes(QWidget* window) {
  for (QComboBox* combo : window->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || combo->count() == 0) continue;
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QWidget* popup = combo->view()->window();
    WaitShown(popup);
    Report("drop-down in " + window->objectName(), popup->geometry());
    combo->hidePopup();
    QTest::qWait(50);
  }
}

void CheckMenuBarFits(TMainForm* form) {
  QMenuBar* bar = form->menuBar();
  auto* overflow = bar->findChild<QToolButton*>("qt_menubar_ext_button");
  const bool fits = !(overflow && overflow->isVisible());
  if (!fits) ++failures;
  std::printf("%s menu bar shows all %d menus at the window's width %d\n", fits ? "ok  " : "FAIL",
              int(bar->actions().size()), form->width());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ProgramEntry::installCzechButtons();

  platform::fake::FakePlatform fake;
  for (char letter : {'C', 'D', 'E'}) {
    platform::fake::FakeDrive drive;
    drive.kind = letter == 'E' ? platform::DRIVE_REMOVABLE : platform::DRIVE_FIXED;
    drive.totalBytes = 1e10L;
    drive.freeBytes = 4e9L;
    fake.drives.set(letter, drive);
  }
  platform::fake::FakeInstanceChannel instances;  // no other instance runs
  ProgramEntry entry(fake.services(), instances, {});
  entry.start();
  TMainForm* form = entry.app().mainForm;
  WaitShown(form);
  Report("main window", form->frameGeometry());
  CheckMenuBarFits(form);

  // The main menu's pop-ups opened as the user opens them: a click on their title.
  QMenuBar* bar = form->menuBar();
  for (QAction* action : bar->actions()) {
    if (!action->menu() || bar->actionGeometry(action).isEmpty()) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
    WaitShown(action->menu());
    Report("menu bar " + action->text(), action->menu()->geometry());
    QTest::keyClick(action->menu(), Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTest::qWait(50);
  }
  for (QAction* action : bar->actions())
    if (action->menu()) CheckMenu(action->menu(), action->text());
  CheckMenu(form->PopupMenu, "window pop-up");
  CheckMenu(form->StatusBarMenu, "status bar pop-up");
  CheckMenu(form->SpeedBarMenu, "tool bar pop-up");
  CheckMenu(form->QuarlIconMenu, "tray");
  CheckMenu(form->ScanIconMenu, "scan tray");
  CheckMenu(form->DefragIconMenu, "defragment tray");
  CheckComboBoxes(form);

  // Every other window with drop-down lists, shown the way its command shows it.
  form->DiskCheckMClick();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == form || !window->isVisible() || window->findChildren<QComboBox*>().isEmpty())
      continue;
    WaitShown(window);
    CheckComboBoxes(window);
  }

  std::printf("%s\n", failures ? "pop-ups drawn wrongly" : "every pop-up drawn");
  return failures ? 1 : 0;
}
