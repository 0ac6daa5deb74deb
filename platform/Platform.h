#pragma once
// All platform services in one place, handed to the logic and the windows. Nothing reaches
// a platform service any other way, so tests can swap in platform/fake/FakePlatform.h.

#include <chrono>

#include "platform/Autostart.h"
#include "platform/DirectoryReaders.h"
#include "platform/Drives.h"
#include "platform/Environment.h"
#include "platform/MessageBoxes.h"
#include "platform/MessagePump.h"
#include "platform/OpenFiles.h"
#include "platform/Programs.h"

namespace platform {

// How long one system call of a search or of a file action may take on a mount before the
// mount counts as hung (a network or FUSE file system whose server has gone away).
constexpr std::chrono::milliseconds kMountCallDeadline{10000};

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
  // The deadline of each single call of a search's walk and of the delete and move workers
  // (kMountCallDeadline); tests make it short.
  std::chrono::milliseconds mountCallDeadline = kMountCallDeadline;
};

}  // namespace platform
