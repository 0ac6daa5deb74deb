#pragma once
// The message pump of the one user-interface thread: repaints, clicks and timer ticks that
// are waiting run inside processMessages(), as the long ZodeRarodev loops expect.

#include "platform/MessagePump.h"

class QtMessagePump : public platform::MessagePump {
 public:
  void processMessages() override;
};
