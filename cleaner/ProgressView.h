#pragma once
// The progress box of the ZodeRarodev searches (TInfoBox) as the searches see it. The window
// implements it; tests record the calls. The abort button and its confirmation question are
// the window's business: a confirmed abort sets the caller's `abortRequested` flag, which
// the searches poll. A search passes the box to its walk as the walk's progress, so a box that
// wants running counts (the command line's progress line) gets them; the window's box shows
// only the texts.

#include <cstddef>
#include <string>

#include "cleaner/WalkProgress.h"

namespace cleaner {

class ProgressView : public WalkProgress {
 public:
  virtual ~ProgressView() = default;

  virtual void setCaption(const std::string& caption) = 0;
  virtual void setLabel1(const std::string& text) = 0;  // the phase
  virtual void setLabel2(const std::string& text) = 0;  // current directory or phase detail
  // Whether a label2 given now would be seen. A search may leave out a text that nobody
  // would see (a box without a screen, or one that redraws only now and then) rather than
  // put it together for every directory.
  virtual bool showsLabel2Now() const { return true; }
  virtual void setLabel2Visible(bool visible) = 0;
  virtual void setProgressVisible(bool visible) = 0;
  virtual void setProgressMaximum(int maximum) = 0;  // minimum is always 0
  virtual void setProgressPosition(int position) = 0;
  virtual void setAbortEnabled(bool enabled) = 0;      // the "Přerušit" button
  virtual void setAnimationVisible(bool visible) = 0;  // the find-file animation
  virtual void showBox() = 0;
  virtual void hideBox() = 0;

  // The walk waits for a folder that does not answer (a mount that may have stopped): the
  // second line names it, until the wait is over.
  void waitingFor(const std::string& drivePath, const std::string& realPath) override {
    (void)realPath;
    if (drivePath.empty()) {
      setLabel2Visible(false);
      return;
    }
    setLabel2(WaitingForFolderText(drivePath));
    setLabel2Visible(true);
  }
  static std::string WaitingForFolderText(const std::string& drivePath) {
    return "Čekám na složku: " + drivePath;
  }
};

// A count as a position or maximum of the bar, which counts in int: a larger count stays at
// the bar's end.
inline int ClampToBar(std::size_t n) { return n > 0x7fffffff ? 0x7fffffff : static_cast<int>(n); }

// A progress box nobody sees: for searches run without a window and without a terminal.
class SilentProgressView final : public ProgressView {
 public:
  void setCaption(const std::string&) override {}
  void setLabel1(const std::string&) override {}
  void setLabel2(const std::string&) override {}
  bool showsLabel2Now() const override { return false; }
  void setLabel2Visible(bool) override {}
  void setProgressVisible(bool) override {}
  void setProgressMaximum(int) override {}
  void setProgressPosition(int) override {}
  void setAbortEnabled(bool) override {}
  void setAnimationVisible(bool) override {}
  void showBox() override {}
  void hideBox() override {}
};

}  // namespace cleaner
