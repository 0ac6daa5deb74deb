#pragma once
// How a second start of the program finds and talks to the running one (FindWindow and
// SendMessage on the platform the program comes from). ui/ has the Qt implementation.

namespace platform {

class InstanceChannel {
 public:
  virtual ~InstanceChannel() = default;
  // True when a running instance answers.
  virtual bool findRunningInstance() = 0;
  // Asks the running instance to restore itself and come to the foreground; waits for it.
  virtual bool sendRestore() = 0;
  // Asks the running instance to close its main window; waits for it.
  virtual bool sendClose() = 0;
};

}  // namespace platform
