#include "app/zoderarodev/CliPlatform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

namespace cli {

volatile std::sig_atomic_t interrupted = 0;

namespace {
extern "C" void OnInterrupt(int) { interrupted = 1; }

long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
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
  if ((style & 0xF0) == MB_ICONSTOP) std::cerr << caption << ": " << text << '\n';
  switch (style & 0xF) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDIGNORE;
    case MB_RETRYCANCEL:
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
  }
}

void InterruptPump::processMessages() {
  if (interrupted) abortRequested_ = true;
}

TerminalProgress::TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1) {}

TerminalProgress::~TerminalProgress() { hideBox(); }

void TerminalProgress::setLabel1(const std::string& text) {
  label1_ = text;
  draw(true);
}

void TerminalProgress::setLabel2(const std::string& text) {
  label2_ = text;
  draw(false);
}

void TerminalProgress::setLabel2Visible(bool visible) { label2Visible_ = visible; }

void TerminalProgress::showBox() {
  shown_ = true;
  draw(true);
}

void TerminalProgress::hideBox() {
  if (enabled_ && shown_) std::fputs("\r\033[K", stderr);
  shown_ = false;
}

void TerminalProgress::draw(bool force) {
  if (!enabled_ || !shown_) return;
  const long long now = NowMs();
  if (!force && now - lastDrawMs_ < 100) return;
  lastDrawMs_ = now;
  std::string line = label1_;
  if (label2Visible_ && !label2_.empty()) line += " " + label2_;
  // Keep to one terminal line: cut long directory texts at the front.
  constexpr std::size_t width = 78;
  if (line.size() > width) {
    std::size_t start = line.size() - (width - 3);
    while (start < line.size() && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) ++start;
    line = "..." + line.substr(start);
  }
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
}

}  // namespace cli
