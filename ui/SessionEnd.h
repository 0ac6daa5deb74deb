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

#include "platform/MessageBoxes.h"

class QObject;

// The program's message boxes: real boxes until the session ends. From then on no one is left
// to answer a box, and a box nobody sees would keep the program from ending: each box's text
// goes to standard error instead (one line, control characters shown as "?", see
// cleaner/TerminalText.h) and the box's most cautious answer comes back at once (Storno,
// then Ne, then Přerušit, then OK).
class SessionBoxes : public platform::MessageBoxes {
 public:
  explicit SessionBoxes(platform::MessageBoxes& boxes) : boxes_(boxes) {}
  int messageBox(const std::string& owner, const std::string& text, const std::string& caption,
                 unsigned style) override;
  // From now on boxes go to standard error; the boxes open now are closed with that answer.
  void sessionEnded();

 private:
  platform::MessageBoxes& boxes_;
  bool ended_ = false;
};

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

  // True once the session's end has been answered.
  bool ended() const { return ended_; }

 private:
  void end();

  std::function<void()> endSession_;
  bool ended_ = false;
  QObject* connections_;  // owns the pipe's notifier and the connections
};
