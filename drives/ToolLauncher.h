#pragma once
// The tool launcher: turns a main-window command into one command line and starts it without
// waiting. It serves
//   - the scan and defragment tools on the selected drives, on all local drives and on the
//     floppy A:, and without parameters; each chooses between the system tool
//     ("scandskw.exe", "defrag.exe") and the external tool configured in "Scan Tool" /
//     "Defrag Tool" (DriveArguments.h builds the drive letters they receive);
//   - the file manager ("explorer X:") on the selected drives and on A:;
//   - the CD player, and the double-click on the drive list, which picks one of the above or
//     the drive details.
// Every call reads the settings and the inventory as they are at that moment and keeps no
// state. Starts go through platform::Programs (WinExec numbers: a result below 32 is a failed
// start); a failed scan, defragment or CD-player start is reported in a stop box "Upozornění"
// owned by "TMainForm". The started programs are never waited for, and the drive list is not
// refreshed afterwards.

#include <string>
#include <vector>

#include "core/DriveInfo.h"
#include "core/Settings.h"
#include "drives/LauncherView.h"
#include "platform/Platform.h"

namespace drives {

enum class Tool { Scan, Defrag };

// Which tool the all-drives commands start: the one "Use Internal" names, or always the
// system tool, or always the external tool (the tray icons' variants).
enum class ToolChoice { Configured, System, External };

// The failure texts, two lines joined by CR LF where there are two.
std::string GeneralFailureText(Tool tool);
std::string SystemToolFailureText(Tool tool);
std::string ExternalToolFailureText(Tool tool);
extern const char* const CdPlayerFailureText;
extern const char* const LauncherFailureCaption;  // "Upozornění"
extern const char* const NoFloppyText;            // the floppy commands without a drive A:

// The external all-drives line: Path in double quotes, a blank, Params, a blank, AllParams,
// and with "Add Drive Letters When Scanning All" on a blank and the local-drives text.
std::string ExternalAllDrivesLine(const core::ToolSettings& tool, const std::string& localDrives);

class ToolLauncher {
 public:
  // All references must outlive the launcher; it only reads `settings` and `inventory`.
  ToolLauncher(platform::Platform platform, const core::Settings& settings,
               const core::DriveInventory& inventory, LauncherView& view);

  // Scans or defragments the local drives among the selected lines (in list order). With no local
  // drive selected nothing happens at all (no start, no minimising, no message). Otherwise the
  // application is minimised first when "Minimize Tarnwick95" is on, and a failed start shows
  // the tool's general message (the application stays minimised).
  void runOnSelected(Tool tool, const std::vector<int>& selectedLines);

  // Scans or defragments all listed local drives, with the configured, the system or the
  // external tool. Runs even when no local drive is listed. Failure message: the general one
  // for ToolChoice::Configured, the system or external tool's own message otherwise.
  void runOnAllLocal(Tool tool, ToolChoice choice);

  // Scans or defragments the floppy drive A:, which is never a line of the list. When the
  // machine has no drive A:, the floppy commands (this and exploreFloppy) show NoFloppyText
  // in the launcher's stop box and do nothing else.
  void runOnFloppy(Tool tool);

  // Starts the configured tool with no parameters, shown normally, without minimising.
  void runWithoutParameters(Tool tool);

  // Opens the file manager on every selected line, whatever the drive's kind, in list order;
  // results are ignored. Nothing happens when no line is selected.
  void exploreSelected(const std::vector<int>& selectedLines);
  void exploreFloppy();

  // Starts "cdplayer.exe /play"; a failed start shows the CD-player message.
  void startCdPlayer();

  // The double-click on the drive list. `currentLine` is the list's focused line; the scan,
  // defragment and explore actions work on `selectedLines`. An audio CD on the current line
  // starts the CD player when "DoubleClick on AudioCD Runs CDPlayer" is on; otherwise the
  // configured action runs ("Detail Info" opens the details on the AudioCD page for a line
  // labelled "Audio CD"). With no current line, or no action configured, nothing happens.
  void doubleClick(int currentLine, const std::vector<int>& selectedLines);

 private:
  const core::ToolSettings& toolSettings(Tool tool) const;
  int scanAndDefragShowMode() const;
  void minimizeIfConfigured();
  // Starts `commandLine`; false when the start failed (a result below 32).
  bool start(const std::string& commandLine, int showMode);
  // Starts a command line whose program is the external tool's path. A blank path is a failed
  // start that never reaches the platform: the line would then begin with a drive letter or a
  // parameter, which the platform would take for the program.
  bool startExternal(const core::ToolSettings& tool, const std::string& commandLine, int showMode);
  void reportFailure(const std::string& text);
  // True when the machine has a drive A:; otherwise reports NoFloppyText.
  bool floppyPresent();

  platform::Platform platform_;
  const core::Settings& settings_;
  const core::DriveInventory& inventory_;
  LauncherView& view_;
};

}  // namespace drives
