#pragma once

namespace platform {

// Lets long operations on the one user-interface thread keep the windows alive:
// repaints, the abort button and timer ticks run inside processMessages().
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void processMessages() = 0;
};

}  // namespace platform
