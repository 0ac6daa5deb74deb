#pragma once
// The end of the desktop session as the program sees it: the session manager's request to
// save, or SIGTERM / SIGHUP, which a session's end sends to the programs still running. The
// program then saves its settings and ends exactly as when its main window is closed.
//
// Signals are caught from the very start of main(), before any window exists: the handler
// only writes a byte into a pipe, and the event loop reads it once it runs, so a signal that
// comes early is answered as soon as the start-up has finished instead of killing the
// program with its settings unsaved.

#include <functional>

class QObject;

class SessionEnd {
 public:
  // Puts the SIGTERM and SIGHUP handlers in place. Call once, first thing in main().
  static void catchSignals();

  // Runs `endSession` (on the user-interface thread) once, for the first caught signal or
  // the session manager's request to save, whichever comes first. Needs the application object; the
  // object must live until the event loop has ended.
  explicit SessionEnd(std::function<void()> endSession);
  ~SessionEnd();
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

 private:
  void end();

  std::function<void()> endSession_;
  bool ended_ = false;
  QObject* connections_;  // owns the pipe's notifier and the connections
};
