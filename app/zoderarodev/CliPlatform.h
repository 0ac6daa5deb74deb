#pragma once
// The platform pieces of the command-line tool: nobody answers message boxes, no window
// exists, Ctrl+C stands in for the progress box's abort button, and the progress box is a
// line on a terminal.

#include <csignal>
#include <string>

#include "cleaner/ProgressView.h"
#include "platform/Autostart.h"
#include "platform/MessageBoxes.h"
#include "platform/MessagePump.h"
#include "platform/Programs.h"

namespace cli {

// Set by the SIGINT and SIGTERM handlers that InstallInterruptHandlers puts in place.
extern volatile std::sig_atomic_t interrupted;
void InstallInterruptHandlers();

// Boxes nobody sees: questions get the answer that touches nothing more (No, Ignore, Cancel
// for Retry/Cancel), information gets OK. The texts of errors are written to standard error.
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
  int shellExecute(const std::string&, const std::string&, const std::string&,
                   const std::string&, int) override {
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

// The progress box as one line on standard error, shown only while it is a terminal and
// redrawn at most ten times a second.
class TerminalProgress : public cleaner::ProgressView {
 public:
  TerminalProgress();
  ~TerminalProgress() override;
  void setCaption(const std::string&) override {}
  void setLabel1(const std::string& text) override;
  void setLabel2(const std::string& text) override;
  void setLabel2Visible(bool visible) override;
  void setProgressVisible(bool) override {}
  void setProgressMaximum(int) override {}
  void setProgressPosition(int) override {}
  void setAbortEnabled(bool) override {}
  void setAnimationVisible(bool) override {}
  void showBox() override;
  void hideBox() override;

 private:
  void draw(bool force);
  bool enabled_;
  bool shown_ = false;
  bool label2Visible_ = true;
  std::string label1_, label2_;
  long long lastDrawMs_ = 0;
};

}  // namespace cli
