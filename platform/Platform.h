#pragma once
// All platform services in one place, handed to the logic and the windows. Nothing reaches
// a platform service any other way, so tests can swap in platform/fake/FakePlatform.h.

#include "platform/Autostart.h"
#include "platform/DirectoryReaders.h"
#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/MessageBoxes.h"
#include "platform/MessagePump.h"
#include "platform/OpenFiles.h"
#include "platform/Programs.h"

namespace platform {

struct Platform {
  Drives& drives;
  MessageBoxes& boxes;
  MessagePump& pump;
  Programs& programs;
  Autostart& autostart;
  Environment& environment;
  OpenFiles& openFiles;
  // How many threads read directories on a folder's storage; null: the walk's own default.
  const DirectoryReaders* readers = nullptr;
};

}  // namespace platform
