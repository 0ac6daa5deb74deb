// placement_check: where the program's windows stand on a real X server with a window
// manager (run by scripts/check-placement.sh under Xvfb and openbox), over a fake machine
// whose settings folder lives as long as the check. It fails when
//   - the main window, dragged by its title bar and ended, comes back anywhere but where it
//     was dragged (three rounds of drag, end, start);
//   - refreshes or a change of its height change the place it holds;
//   - a dialog placed beside the main window, the details or the result window, or the mask
//     prompt centred on the screen, opens in another place the second and third time than
//     the first.
// Positions are read from the X server (xwininfo), not from Qt. Needs xdotool and x11-utils.
// Not part of the test suite, which runs without a display.

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/fake/FakePlatform.h"
#include "ui/MainFormEntry.h"
#include "ui/MainWindowLink.h"
#include "ui/TCleanResult.h"
#include "ui/TConfig.h"
#include "ui/TDetails.h"
#include "ui/TExtension.h"
#include "ui/TMainForm.h"

namespace {

int failures = 0;

void Check(bool ok, const QString& what) {
  if (!ok) ++failures;
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
}

QString Text(QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); }

QString Output(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(10000);
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Where the X server shows the inside of `window` (its client area), in screen pixels.
QPoint ClientOnScreen(QWidget* window) {
  const QString info = Output("xwininfo", {"-id", QString::number(window->winId())});
  const auto x = QRegularExpression("Absolute upper-left X:\\s+(-?\\d+)").match(info);
  const auto y = QRegularExpression("Absolute upper-left Y:\\s+(-?\\d+)").match(info);
  return {x.captured(1).toInt(), y.captured(1).toInt()};
}

// Waits until `window` is shown, painted, and the window manager has framed it.
void WaitShown(QWidget* window) {
  if (window->windowHandle()) (void)QTest::qWaitForWindowExposed(window->windowHandle(), 5000);
  QTest::qWait(400);
}

// Drags `window` by its title bar (the strip just above its client area) by `by`, with the
// pointer as a user moves it.
void DragByTitleBar(QWidget* window, QPoint by) {
  const QPoint grip = ClientOnScreen(window) + QPoint(60, -8);
  const QPoint to = grip + by;
  Output("xdotool",
         {"mousemove", QString::number(grip.x()), QString::number(grip.y()), "mousedown", "1",
          "sleep", "0.2", "mousemove", QString::number(grip.x() + 20),
          QString::number(grip.y() + 20), "sleep", "0.2", "mousemove", QString::number(to.x()),
          QString::number(to.y()), "sleep", "0.2", "mouseup", "1"});
  QTest::qWait(500);
}

// One run of the program over `fake`: entry, windows, main window shown.
struct ProgramRun {
  ProgramRun(platform::fake::FakePlatform& fake, platform::fake::FakeInstanceChannel& instances)
      : entry(fake.services(), instances, {}) {
    entry.start();
    form = entry.app().mainForm;
    WaitShown(form);
  }
  ProgramEntry entry;
  TMainForm* form = nullptr;
};

void CheckMainWindowComesBack(platform::fake::FakePlatform& fake,
                              platform::fake::FakeInstanceChannel& instances) {
  const QPoint drags[] = {{100, 100}, {-37, 61}, {150, -90}};
  for (int round = 0; round < 3; ++round) {
    QPoint dragged;
    {
      ProgramRun run(fake, instances);
      DragByTitleBar(run.form, drags[round]);
      dragged = ClientOnScreen(run.form);
      // Refreshes and a height change (the status bar off and on) keep the saved place.
      for (int tick = 0; tick < 3; ++tick) run.form->Timer2Timer();
      run.form->StatusBarClick();
      QTest::qWait(300);
      run.form->StatusBarClick();
      QTest::qWait(300);
      const core::Settings& saved = run.entry.app().settings;
      const QPoint kept(saved.xPosit, saved.yPosit);
      Check(kept == dragged, QStringLiteral("main window round %1: dragged to %2, holds %3")
                                 .arg(round + 1)
                                 .arg(Text(dragged), Text(kept)));
      run.form->close();  // ends the run: the settings are saved
    }
    ProgramRun again(fake, instances);
    const QPoint back = ClientOnScreen(again.form);
    Check(back == dragged, QStringLiteral("main window round %1: dragged to %2, comes back at %3")
                               .arg(round + 1)
                               .arg(Text(dragged), Text(back)));
    again.form->close();
  }
}

// Where a window stands after it has been shown and painted; it is hidden again.
QPoint ShownAt(QWidget* window) {
  WaitShown(window);
  const QPoint at = ClientOnScreen(window);
  window->hide();
  QTest::qWait(200);
  return at;
}

// Opens a window three times by `openAndLocate`, which returns where it stood, and checks
// that it stood in one place every time.
void CheckOpensInOnePlace(const QString& what, const std::function<QPoint()>& openAndLocate) {
  const QPoint first = openAndLocate();
  for (int opening = 2; opening <= 3; ++opening) {
    const QPoint at = openAndLocate();
    Check(at == first, QStringLiteral("%1 opening %2 at %3, the first at %4")
                           .arg(what)
                           .arg(opening)
                           .arg(Text(at), Text(first)));
  }
}

void CheckDialogs(platform::fake::FakePlatform& fake,
                  platform::fake::FakeInstanceChannel& instances) {
  ProgramRun run(fake, instances);
  auto* about = qobject_cast<QDialog*>(run.entry.app().windows.find("TAbout"));
  CheckOpensInOnePlace("dialog beside the main window (TAbout)", [&] {
    SetFormPosit(run.form, about);
    about->show();
    return ShownAt(about);
  });
  TConfig* config = run.entry.app().config;
  CheckOpensInOnePlace("configuration dialog", [&] {
    // The dialog runs modally: it is looked at from inside its run.
    QPoint at;
    QTimer::singleShot(0, config, [&] { at = ShownAt(config); });
    config->openOnPage(config::ConfigPage::General, run.form);
    return at;
  });
  TDetails* details = run.entry.app().details;
  CheckOpensInOnePlace("details window", [&] {
    run.form->ToolbarButton974Click();
    return ShownAt(details);
  });
  TCleanResult* result = run.entry.app().cleanResult;
  CheckOpensInOnePlace("result window", [&] {
    cleaner::FoundFileTable table;
    cleaner::FoundRowMaker(table).add("c:\\", "/tmp", "a.tmp");
    result->showResults(table, true);
    return ShownAt(result);
  });
  TExtension* prompt = run.entry.app().extension;
  CheckOpensInOnePlace("mask prompt", [&] {
    prompt->show();
    return ShownAt(prompt);
  });
  run.form->close();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ProgramEntry::installCzechButtons();

  platform::fake::FakePlatform fake;  // its settings folder lives as long as the check
  for (char letter : {'C', 'D'}) {
    platform::fake::FakeDrive drive;
    drive.totalBytes = 1e10L;
    drive.freeBytes = 4e9L;
    fake.drives.set(letter, drive);
  }
  platform::fake::FakeInstanceChannel instances;  // no other instance runs

  CheckMainWindowComesBack(fake, instances);
  CheckDialogs(fake, instances);

  std::printf("%s\n", failures ? "windows placed wrongly" : "every window placed alike");
  return failures ? 1 : 0;
}
