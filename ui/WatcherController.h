#pragma once
// The System Watcher's commands, beside its two windows: the free-space check over the
// inventory and the opening of the setup window "Nastavení hlídání systému". The main window
// owns one and connects its menu, tray and tool-bar entries and its Timer3 to it once; the
// timer itself stays the main window's, because every load of the settings and the setup
// window's OK set it (MainWindowLink::setWatchTimer). The windows are reached through the
// AppContext when a command runs, so a window that is missing makes the command do nothing.

#include <QObject>

struct AppContext;

class WatcherController : public QObject {
  Q_OBJECT

 public:
  explicit WatcherController(AppContext& app, QObject* parent = nullptr);

 public slots:
  // The timer's tick (Timer3Timer): checks only while "Enabled" is on; with it off the timer
  // may keep running and its ticks do nothing.
  void timerTick();
  // "Provést kontrolu systému": checks now, whatever "Enabled" says.
  void checkNow();
  // "Hlídání systému": shows the setup window without being modal; the window disables the
  // main window itself.
  void openSetup();

 private:
  // DiskChecks: one check over the inventory. While either watcher window is visible it does
  // nothing, so the alert's list never changes under the user; otherwise the alert's list is
  // rebuilt (empty when nothing is below) and the alert is shown when a drive is below.
  void runChecks();

  AppContext& app_;
};
