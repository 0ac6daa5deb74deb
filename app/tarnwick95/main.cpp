// Tarnwick95: the real platform services, Qt's Czech button captions, the single-instance
// channel, then the program entry (ui/MainFormEntry.h) and the message loop.

#include <QApplication>
#include <QClipboard>
#include <string>
#include <vector>

#include "platform/linux/DeviceReaders.h"
#include "platform/linux/LinuxAutostart.h"
#include "platform/linux/LinuxDrives.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxPrograms.h"
#include "platform/linux/ProcOpenFiles.h"
#include "ui/MainFormEntry.h"
#include "ui/QtInstanceChannel.h"
#include "ui/QtMessageBoxes.h"
#include "ui/QtMessagePump.h"
#include "ui/SessionEnd.h"
#include "ui/TMainForm.h"

namespace {

// At its end Qt hands every X selection the program owns to the desktop's clipboard manager
// and waits for the manager to take it, which keeps the process for a second or more after
// its window has gone. Text that is merely selected in a field is not worth that wait (what
// the user copied, the clipboard itself, is still handed over).
void DropSelectionBeforeTheEnd() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard && clipboard->supportsSelection() && clipboard->ownsSelection())
    clipboard->clear(QClipboard::Selection);
}

}  // namespace

int main(int argc, char** argv) {
  SessionEnd::catchSignals();
  QApplication application(argc, argv);
  // The tray keeps the program alive while the main window is hidden; the program ends
  // when the main window closes.
  QApplication::setQuitOnLastWindowClosed(false);

  ProgramEntry::installCzechButtons();

  platform::native::LinuxEnvironment environment;
  platform::native::LinuxDrives drives(environment);
  platform::native::LinuxPrograms programs(drives);
  platform::native::LinuxAutostart autostart;
  QtMessageBoxes boxes;
  SessionBoxes sessionBoxes(boxes);
  QtMessagePump pump;
  // The window answers its messages while a drive query waits for a mount.
  drives.setWhileWaiting([&pump] { pump.processMessages(); });
  platform::native::ProcOpenFiles openFiles;
  const platform::native::DeviceReaders readers;
  const platform::Platform services{drives,    sessionBoxes, pump,      programs,
                                    autostart, environment,  openFiles, &readers};
  QtInstanceChannel instances;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  ProgramEntry entry(services, instances, args);
  if (entry.endsBeforeWindows()) return entry.exitCode();

  // Boxes raised during the start-up already find their owners.
  boxes.setRegistry(&entry.app().windows);
  // The session's end closes the main window, which saves the settings and ends the run.
  // A session that ends during the start-up (while a box of it waits for an answer) closes
  // its boxes and ends once the start-up has finished. From the end on, boxes are written
  // to standard error: nobody is left to answer them.
  bool started = false;
  SessionEnd sessionEnd([&] {
    sessionBoxes.sessionEnded();
    if (started) entry.app().mainForm->close();
  });
  // A drive map that someone else could have written is not used; say so once.
  for (const std::string& refusal : drives.mapRefusals())
    sessionBoxes.messageBox("", refusal, "Tarnwick95", platform::MB_OK | platform::MB_ICONSTOP);
  entry.start();
  started = true;

  TMainForm* mainForm = entry.app().mainForm;
  if (sessionEnd.ended()) {
    mainForm->close();
    DropSelectionBeforeTheEnd();
    return 0;
  }
  instances.listen([mainForm] { mainForm->Zobrazit1Click(); }, [mainForm] { mainForm->close(); });
  const int result = QApplication::exec();
  DropSelectionBeforeTheEnd();
  return result;
}
