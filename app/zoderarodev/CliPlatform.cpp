#include "app/zoderarodev/CliPlatform.h"

#include <unistd.h>

#include <iostream>

#include "app/zoderarodev/TerminalText.h"

namespace cli {

volatile std::sig_atomic_t interrupted = 0;

namespace {
extern "C" void OnInterrupt(int) { interrupted = 1; }
}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A hang-up (the terminal or remote shell gone) stops the run the same way, unless it was
  // ignored at the start (nohup), which keeps the run going.
  struct sigaction hangUp {};
  sigaction(SIGHUP, nullptr, &hangUp);
  if (hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

int UnattendedMessageBoxes::messageBox(const std::string&, const std::string& text,
                                       const std::string& caption, unsigned style) {
  using namespace platform;
  // A box text may name a file: it is written as one line that sends the terminal nothing.
  // A question is not written: nobody can answer it here ("Přejete si zobrazit jejich
  // seznam ?" after a run whose failures are listed anyway).
  const bool question = (style & 0xF) == MB_YESNO || (style & 0xF) == MB_YESNOCANCEL;
  if ((style & 0xF0) == MB_ICONSTOP && !question)
    std::cerr << TerminalText(caption) << ": " << TerminalLine(text) << '\n';
  switch (style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return IDIGNORE;
    case MB_RETRYCANCEL:
    case MB_OKCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

void InterruptPump::processMessages() {
  if (interrupted) abortRequested_ = true;
}

}  // namespace cli
