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
}

int UnattendedMessageBoxes::messageBox(const std::string&, const std::string& text,
                                       const std::string& caption, unsigned style) {
  using namespace platform;
  // A box text may name a file; its line breaks ("\r\n" or "\n") become blanks, so it is
  // one line, and the rest goes through TerminalText like every other text of the tool.
  if ((style & 0xF0) == MB_ICONSTOP) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      line += text[i] == '\n' ? ' ' : text[i];
    }
    std::cerr << TerminalText(caption) << ": " << TerminalText(line) << '\n';
  }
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
