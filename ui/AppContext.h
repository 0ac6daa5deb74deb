#pragma once
// What the windows share for the whole run: the platform services, the settings values, the
// drive inventory, and the windows themselves, created once in the program's fixed order
// (app/tarnwick95/main.cpp) and afterwards only shown and hidden. A window that a later
// part of the program brings may still be missing (null) and callers check for that.

#include <string>

#include "core/DriveInfo.h"
#include "core/Settings.h"
#include "platform/InstanceChannel.h"
#include "platform/Platform.h"
#include "ui/WindowRegistry.h"

class TMainForm;
class TDetails;
class TWatchSetup;
class TWatchAlert;
class TDiskClean;
class TCleanDefine;
class TCleanResult;
class TInfoBox;
class TAbout;
class TConfig;
class TListofFiles;
class TExtension;

struct AppContext {
  explicit AppContext(platform::Platform services) : platform(services) {}

  platform::Platform platform;
  core::Settings settings;
  core::DriveInventory inventory;  // Disks and DiskCount
  bool firstLoadDone = false;      // FirstLoadDone
  bool abortRequested = false;     // AbortRequested, polled by the ZodeRarodev loops
  std::string programDir;          // ProgramDir: "X:\dir\" of the program file
  WindowRegistry windows;          // every created window by class name

  TMainForm* mainForm = nullptr;
  TDetails* details = nullptr;
  TWatchSetup* watchSetup = nullptr;
  TWatchAlert* watchAlert = nullptr;
  TDiskClean* diskClean = nullptr;
  TCleanDefine* cleanDefine = nullptr;
  TCleanResult* cleanResult = nullptr;
  TInfoBox* infoBox = nullptr;
  TAbout* about = nullptr;
  TConfig* config = nullptr;
  TListofFiles* listOfFiles = nullptr;
  TExtension* extension = nullptr;
};
