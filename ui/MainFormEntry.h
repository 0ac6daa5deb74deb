#pragma once
// The program from its command line to the running message loop, apart from main() so
// that tests can drive it with a fake platform:
//   1. endsBeforeWindows(): "/U" (any case) runs the uninstall path; otherwise, when a
//      running instance answers and the settings file asks for one instance only, the
//      running one is asked to restore itself and this start ends.
//   2. start(): creates the windows once, in their fixed order, into the AppContext; the
//      creation of the configuration dialog's slot ends the start-up (settings, inventory,
//      per-drive minimums, first line selected, parameter notice, "/M", timers); then the
//      main window is shown unless the start was minimised.
// The caller runs the event loop afterwards and destroys the entry (and with it every
// window) when the loop has ended.

#include <memory>
#include <string>
#include <vector>

#include "platform/InstanceChannel.h"
#include "platform/Platform.h"
#include "ui/AppContext.h"

class ProgramEntry {
 public:
  // `args` are the parameters after the program name. The platform services and the channel
  // must outlive the entry.
  ProgramEntry(platform::Platform services, platform::InstanceChannel& instances,
               std::vector<std::string> args);
  ~ProgramEntry();
  ProgramEntry(const ProgramEntry&) = delete;
  ProgramEntry& operator=(const ProgramEntry&) = delete;

  // True when the program ends before any window is made; exitCode() is then its result.
  bool endsBeforeWindows();
  int exitCode() const { return exitCode_; }

  // Creates every window and finishes the start-up. Call once, after endsBeforeWindows()
  // said false.
  void start();

  // The shared context; it exists from construction on, its windows after start().
  AppContext& app() { return *app_; }

  // Loads Qt's own Czech translation (qtbase_cs.qm) into the application, so that standard
  // buttons read "Ano", "Ne", "Storno", ... False when the translation is not installed.
  static bool installCzechButtons();

 private:
  platform::Platform services_;
  platform::InstanceChannel& instances_;
  std::vector<std::string> args_;
  std::unique_ptr<AppContext> app_;
  std::vector<QWidget*> created_;  // every window made by start(), in creation order
  int exitCode_ = 0;

  template <class Window>
  void create(Window*& slot, const char* className);
};
