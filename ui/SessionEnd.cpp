#include "ui/SessionEnd.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>

#include "cleaner/TerminalText.h"
#include "ui/QtMessageBoxes.h"

namespace {

// Written by the signal handler, read by the event loop.
int signalPipe[2] = {-1, -1};

extern "C" void OnSessionSignal(int) {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a pending request; losing this byte loses nothing.
  [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int SessionBoxes::messageBox(const std::string& owner, const std::string& text,
                             const std::string& caption, unsigned style) {
  if (!ended_) return boxes_.messageBox(owner, text, caption, style);
  // Standard error may be the terminal the program was started from, and a box's text may
  // name another user's file: one line that sends the terminal nothing.
  std::fprintf(stderr, "%s: %s\n", cleaner::TerminalText(caption).c_str(),
               cleaner::TerminalLine(text).c_str());
  return QtMessageBoxes::answerOf(QMessageBox::NoButton, QtMessageBoxes::layoutOf(style));
}

void SessionBoxes::sessionEnded() {
  ended_ = true;
  // A box's own loop ends without a button pressed, which answers the most cautious way.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
      box->done(QDialog::Rejected);
  }
}

void SessionEnd::catchSignals() {
  if (signalPipe[0] >= 0) return;
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the default action stays
  struct sigaction action {};
  action.sa_handler = OnSessionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

SessionEnd::SessionEnd(std::function<void()> endSession)
    : endSession_(std::move(endSession)), connections_(new QObject) {
  if (signalPipe[0] >= 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, connections_);
    QObject::connect(notifier, &QSocketNotifier::activated, connections_, [this] {
      char bytes[16];
      while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
      }
      end();
    });
  }
  // The session manager asks every program to save before the session ends; the program
  // answers by ending the way its main window's close does.
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, connections_,
                   [this](QSessionManager&) { end(); });
}

SessionEnd::~SessionEnd() { delete connections_; }

void SessionEnd::end() {
  if (ended_) return;
  ended_ = true;
  endSession_();
}
