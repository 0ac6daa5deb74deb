/*
 * Builds and starts command lines for the scan and defragment tools, the file manager and the CD
 * player, and dispatches the drive list's double-click. The drive-taking scan and defragment
 * commands choose a show mode and minimise the view before picking either the system tool's fixed
 * line or the external path. Every start goes through start(), and external ones first pass the
 * blank-path check in startExternal. Failed scan, defragment and CD-player starts go through
 * reportFailure to one stop box, while explorer starts are not checked.
 */
#include "drives/ToolLauncher.h"

#include "drives/DriveArguments.h"

namespace drives {

namespace {

const char* const kOwner = "TMainForm";
const char* const kCrLf = "\r\n";
const char* const kPathHint = "zřejmě je k němu špatně nastavena cesta.";

// The parts of the system tools' command lines.
struct SystemTool {
  const char* selectedPrefix;  // followed by the selected-drives text
  const char* allDrives;
  const char* floppy;
  const char* withoutParameters;
};

// The selected-drive prefixes end in a blank so that the drive text appended in runOnSelected
// becomes a separate word.
const SystemTool kScanDisk{"scandskw.exe /n ", "scandskw.exe /n /all",
                           "scandskw.exe /n A:", "scandskw.exe"};
const SystemTool kDefrag{"defrag.exe ", "defrag.exe /all", "defrag.exe A:", "defrag.exe"};

// Any tool other than Scan gets the defragment lines.
const SystemTool& systemTool(Tool tool) { return tool == Tool::Scan ? kScanDisk : kDefrag; }

const char* toolWord(Tool tool) {
  return tool == Tool::Scan ? "scanovací nástroj," : "defragmentovací nástroj,";
}

// Only spaces and tabs count as blank, and an empty string is blank too, since find_first_not_of
// then finds nothing.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

const char* const CdPlayerFailureText =
    "Nepodařilo se spustit CDPlayer, zřejmě není přítomen v systému";
const char* const LauncherFailureCaption = "Upozornění";
const char* const NoFloppyText = "Jednotka A: v tomto počítači není.";

std::string GeneralFailureText(Tool tool) {
  return std::string("Nepodařilo se spustit ") + toolWord(tool) + kCrLf + kPathHint;
}

std::string SystemToolFailureText(Tool tool) {
  // The scan tool's text has always doubled "není"; the words are kept as the program shows them.
  return std::string("Nepodařilo se spustit Win95 ") + toolWord(tool) + kCrLf +
         (tool == Tool::Scan ? "zřejmě není není instalován spolu s Windows 95."
                             : "zřejmě není instalován spolu s Windows 95.");
}

std::string ExternalToolFailureText(Tool tool) {
  return std::string("Nepodařilo se spustit externí ") + toolWord(tool) + kCrLf + kPathHint;
}

std::string ExternalAllDrivesLine(const core::ToolSettings& tool, const std::string& localDrives) {
  // Example: Path "p", Params "/x", AllParams "/a" and local drives "C:" with Add Drive Letters on
  // give "\"p\" /x /a C:". Empty Params still leave both blanks.
  std::string line = "\"" + tool.externalPath + "\" " + tool.externalParams + " " +
                     tool.externalParamsForAllDrives;
  if (tool.addDriveLetters) line += " " + localDrives;
  return line;
}

ToolLauncher::ToolLauncher(platform::Platform platform, const core::Settings& settings,
                           const core::DriveInventory& inventory, LauncherView& view)
    : platform_(platform), settings_(settings), inventory_(inventory), view_(view) {}

void ToolLauncher::runOnSelected(Tool tool, const std::vector<int>& selectedLines) {
  const std::string drives = SelectedDrivesString(inventory_, selectedLines);
  if (drives.empty()) return;
  const int showMode = scanAndDefragShowMode();
  minimizeIfConfigured();
  const core::ToolSettings& config = toolSettings(tool);
  // The external path goes unquoted here and Params are not passed; the platform finds a
  // program whose path holds blanks by trying longer and longer prefixes.
  const bool started = config.useInternal
                           ? start(systemTool(tool).selectedPrefix + drives, showMode)
                           : startExternal(config, config.externalPath + " " + drives, showMode);
  if (!started) reportFailure(GeneralFailureText(tool));
}

void ToolLauncher::runOnAllLocal(Tool tool, ToolChoice choice) {
  const std::string drives = LocalDrivesString(inventory_);
  const int showMode = scanAndDefragShowMode();
  minimizeIfConfigured();
  const core::ToolSettings& config = toolSettings(tool);
  const std::string externalLine = ExternalAllDrivesLine(config, drives);
  // Use Internal is consulted only for Configured, so External with Use Internal on still starts
  // the external line, and System with it off still starts the system tool.
  const bool useSystem =
      choice == ToolChoice::System || (choice == ToolChoice::Configured && config.useInternal);
  const bool started = useSystem ? start(systemTool(tool).allDrives, showMode)
                                 : startExternal(config, externalLine, showMode);
  if (started) return;
  // The message follows the requested choice, not the tool actually tried: Configured reports the
  // general text whichever tool it started.
  switch (choice) {
    case ToolChoice::Configured:
      reportFailure(GeneralFailureText(tool));
      break;
    case ToolChoice::System:
      reportFailure(SystemToolFailureText(tool));
      break;
    case ToolChoice::External:
      reportFailure(ExternalToolFailureText(tool));
      break;
  }
}

void ToolLauncher::runOnFloppy(Tool tool) {
  if (!floppyPresent()) return;
  const int showMode = scanAndDefragShowMode();
  minimizeIfConfigured();
  const core::ToolSettings& config = toolSettings(tool);
  const bool started = config.useInternal
                           ? start(systemTool(tool).floppy, showMode)
                           : startExternal(config, config.externalPath + " A:", showMode);
  if (!started) reportFailure(GeneralFailureText(tool));
}

void ToolLauncher::runWithoutParameters(Tool tool) {
  const core::ToolSettings& config = toolSettings(tool);
  const bool started = config.useInternal
                           ? start(systemTool(tool).withoutParameters, platform::SW_SHOWNORMAL)
                           : startExternal(config, config.externalPath, platform::SW_SHOWNORMAL);
  if (!started) reportFailure(GeneralFailureText(tool));
}

void ToolLauncher::exploreSelected(const std::vector<int>& selectedLines) {
  // Start results are dropped, so a failed explorer start shows no box.
  for (int line : ListedLinesInOrder(inventory_, selectedLines)) {
    start(std::string("explorer ") + inventory_.Disks[line + 1].Letter + ":",
          platform::SW_SHOWNORMAL);
  }
}

void ToolLauncher::exploreFloppy() {
  if (floppyPresent()) start("explorer A:", platform::SW_SHOWNORMAL);
}

// A machine without drive A: would only fail to start the tool (and blame its path) or open
// nothing; it is told plainly instead, before anything is minimised or started.
bool ToolLauncher::floppyPresent() {
  const unsigned kind = platform_.drives.driveType('A');
  // Only the unknown and no-root kinds count as absent. Any other kind lets the command go on.
  if (kind != platform::DRIVE_UNKNOWN && kind != platform::DRIVE_NO_ROOT_DIR) return true;
  reportFailure(NoFloppyText);
  return false;
}

void ToolLauncher::startCdPlayer() {
  if (!start("cdplayer.exe /play", platform::SW_SHOWNORMAL)) reportFailure(CdPlayerFailureText);
}

void ToolLauncher::doubleClick(int currentLine, const std::vector<int>& selectedLines) {
  // A negative or too large line does nothing, which also keeps Disks[currentLine + 1] inside the
  // listed drives.
  if (currentLine < 0 || currentLine >= inventory_.DiskCount) return;
  const core::DriveInfo& drive = inventory_.Disks[currentLine + 1];
  // The label alone picks the details page, while starting the CD player also needs the CD-ROM
  // kind and the setting. The comparison is exact, case included.
  const bool audioCd = drive.VolumeLabel == "Audio CD";
  if (audioCd && drive.DriveType == platform::DRIVE_CDROM &&
      settings_.doubleClickOnAudioCdRunsCdPlayer) {
    startCdPlayer();
    return;
  }
  // Only DetailInfo works on the current line. Scan, Defrag and Explore act on selectedLines,
  // which this method does not check against currentLine.
  switch (settings_.doubleClickOnDirList) {
    case core::DoubleClickAction::DetailInfo:
      view_.openDriveDetails(audioCd ? DetailsPage::AudioCd : DetailsPage::DriveInfo);
      break;
    case core::DoubleClickAction::Scan:
      runOnSelected(Tool::Scan, selectedLines);
      break;
    case core::DoubleClickAction::Defrag:
      runOnSelected(Tool::Defrag, selectedLines);
      break;
    case core::DoubleClickAction::Explore:
      exploreSelected(selectedLines);
      break;
    case core::DoubleClickAction::None:
      break;
  }
}

const core::ToolSettings& ToolLauncher::toolSettings(Tool tool) const {
  return tool == Tool::Scan ? settings_.scanTool : settings_.defragTool;
}

int ToolLauncher::scanAndDefragShowMode() const {
  return settings_.minimizeScanAndDefrag ? platform::SW_MINIMIZE : platform::SW_SHOW;
}

void ToolLauncher::minimizeIfConfigured() {
  if (settings_.minimizeTarnwick) view_.minimize();
}

bool ToolLauncher::start(const std::string& commandLine, int showMode) {
  return platform_.programs.winExec(commandLine, showMode) >= 32;
}

bool ToolLauncher::startExternal(const core::ToolSettings& tool, const std::string& commandLine,
                                 int showMode) {
  // The check sits here, not in the callers, so every external start shares it. Without it,
  // runOnAllLocal's line would begin with a quoted empty path.
  if (isBlank(tool.externalPath)) return false;
  return start(commandLine, showMode);
}

void ToolLauncher::reportFailure(const std::string& text) {
  // Every failure box uses the same owner, caption and stop icon with a single OK button.
  platform_.boxes.messageBox(kOwner, text, LauncherFailureCaption,
                             platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace drives
