#pragma once
// The platform pieces of the command-line tool: nobody answers message boxes, no window
// exists, and Ctrl+C stands in for the progress box's abort button. The progress box, a line
// on a terminal, is TerminalProgress.h.

#include <csignal>
#include <string>

#include "platform/Autostart.h"
#include "platform/MessageBoxes.h"
#include "platform/MessagePump.h"
#include "platform/Programs.h"

namespace cli {

// Set by the SIGINT, SIGTERM and SIGHUP handlers that InstallInterruptHandlers puts in place
// (SIGHUP only when it was not ignored at the start). A stop at the next poll point keeps
// the guarantees of a stopped run (a copy broken off removes what it wrote), where the
// signal's default end would leave a half copy, or leave the caller waiting for a thread held
// in a mount that stopped answering.
extern volatile std::sig_atomic_t interrupted;
void InstallInterruptHandlers();

// Boxes nobody sees: questions get the answer that touches nothing more (No, Ignore, Cancel
// for Retry/Cancel), information gets OK. The texts of errors that are not questions are
// written to standard error.
class UnattendedMessageBoxes : public platform::MessageBoxes {
 public:
  int messageBox(const std::string& owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
};

// The searches' poll points: a Ctrl+C becomes the abort request they poll.
class InterruptPump : public platform::MessagePump {
 public:
  explicit InterruptPump(bool& abortRequested) : abortRequested_(abortRequested) {}
  void processMessages() override;

 private:
  bool& abortRequested_;
};

// The tool starts no programs.
class NoPrograms : public platform::Programs {
 public:
  unsigned winExec(const std::string&, int) override { return 2; }
  int shellExecute(const std::string&, const std::string&, const std::string&, const std::string&,
                   int) override {
    return 2;
  }
};

// Loading the settings asks to keep the autostart entry in step with "Run Quarl On
// StartUp". That entry belongs to the window program; the command-line tool leaves it as it
// is and reports the request as done so no error is raised for it.
class UntouchedAutostart : public platform::Autostart {
 public:
  bool write(const std::string&) override { return true; }
  bool remove() override { return true; }
  bool exists() override { return false; }
};

}  // namespace cli
