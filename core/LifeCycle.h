#pragma once
// Start-up and life-cycle rules, without windows. The program entry (app/tarnwick95) parses
// the command line, runs RunUninstall for "/U" or asks ShouldHandOver whether to restore a
// running instance and end; the main window applies the Visibility results of MakeVisibles,
// VisibilityOnMinimize, VisibilityOnRestore and VisibilityOnStartMinimized to its task-bar
// button and tray icons; dialogs place themselves with SetFormPositCoordinate.

#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/Environment.h"
#include "platform/InstanceChannel.h"
#include "platform/Platform.h"

namespace core {

constexpr const char* kMainWindowTitle = "Finwold's Tarnwick95 v4.23";
constexpr const char* kMainWindowClass = "TMainForm";
constexpr const char* kApplicationTitle = "Tarnwick95";
constexpr int kRestoreMessage = 0x590;

// The notice for more than one command-line parameter (caption "Oznámení", MB_OK).
constexpr const char* kTooManyParametersText =
    "Tato aplikace nepodporuje více jak jeden parametr z příkazové řádky...\n"
    "Parametry budou ignorovány...";
constexpr const char* kTooManyParametersCaption = "Oznámení";

struct CommandLine {
  bool uninstall = false;          // first parameter "/U" in any case
  bool minimized = false;          // first parameter "/M" in any case
  bool tooManyParameters = false;  // more than one parameter
};

// `args` are the parameters after the program name. Only the first is examined.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// True when a running instance was found and "Only One Instance of Quarler" of section
// "Config" in the settings file is on (read here with default false, not from Settings).
bool ShouldHandOver(platform::Environment& environment, bool instanceRunning);

// What to do with the task-bar button and QuarlIcon (Keep: leave as it is), and whether
// ScanIcon and DefragIcon are shown.
struct Visibility {
  enum class Change { Show, Hide, Keep };
  Change taskBar = Change::Keep;
  Change quarlIcon = Change::Keep;
  bool scanIcon = false;
  bool defragIcon = false;
};

// By "Show Quarl in": 0 task bar only, 1 tray only, 2 both, other values change neither.
// ScanIcon / DefragIcon: shown when their setting is on and either minimized or
// "Show Defrag and Scan Icon Only When Minimized" is off.
Visibility MakeVisibles(const Settings& settings, bool minimized);

// Every minimise of the application: MakeVisibles(minimized = true), then the task-bar
// button is hidden for "Show Quarl in" 1, and for 0 with "Move to System Tray When
// Minimized" on (QuarlIcon shown then).
Visibility VisibilityOnMinimize(const Settings& settings);

// Restore: MakeVisibles(minimized = false).
Visibility VisibilityOnRestore(const Settings& settings);

// Start with "/M": the minimise result, then for "Show Quarl in" 0 with "With /m Parameter
// Show in System Tray" on, the task-bar button hidden and QuarlIcon shown.
Visibility VisibilityOnStartMinimized(const Settings& settings);

// One coordinate of SetFormPosit: anchor + 30 when the screen is larger than dialog +
// anchor + 30, otherwise screen - dialog - 5. (screen 800, dialog 400, anchor 700 -> 395)
int SetFormPositCoordinate(int screen, int dialog, int anchor);

// ProgramDir: the program file's directory as a drive-letter path with a trailing "\"; when
// no mapped drive holds it, the native directory with a trailing "/".
std::string ProgramDir(platform::Platform& platform);

// The "/U" path. With a running instance: asks "Potvrzení..." (Yes/No); No ends. Yes sends
// close messages (pumping and looking again after each) until the instance is gone or 50
// were sent; if it is not gone with fewer than 50 sent, shows "Chyba odinstalování
// Zaravuzad..." and ends without removing anything. Then removes the autostart entry and
// starts the installer's uninstaller once for each log "DeIsL<n>.isu" (n = 9..1) found in
// `programDirNative`. Returns the exit code: 1 when the running instance could not be
// ended, 0 otherwise.
int RunUninstall(platform::Platform& platform, platform::InstanceChannel& channel,
                 const std::string& programDirNative);

}  // namespace core
