/*
 * Window-free start-up rules: command-line parsing, the single-instance check, task-bar and tray
 * visibility, dialog placement and the program directory. The visibility results build on each
 * other: minimise starts from MakeVisibles, and start-minimised starts from minimise, so any rule
 * in MakeVisibles reaches all three.
 */
#include "core/LifeCycle.h"

#include "core/IniValues.h"
#include "core/SettingsFile.h"
#include "platform/DrivePaths.h"
#include "platform/ProfileFile.h"

namespace core {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  if (args.empty()) return result;
  const std::string first = UpperAscii(args[0]);
  result.uninstall = first == "/U";
  result.minimized = first == "/M";
  result.tooManyParameters = args.size() > 1;
  return result;
}

bool ShouldHandOver(platform::Environment& environment, bool instanceRunning) {
  if (!instanceRunning) return false;
  // A file that does not answer cannot ask for one instance: this one starts.
  const std::optional<platform::ProfileFile> file =
      ReadSettingsFileWithin(environment, kLoadDeadline);
  // The key is read raw with default false, not through Settings, whose onlyOneInstance default is
  // true.
  return file && IniToBool(file->getString("Config", "Only One Instance of Quarler", ""), false);
}

Visibility MakeVisibles(const Settings& settings, bool minimized) {
  using Change = Visibility::Change;
  Visibility v;
  switch (settings.showQuarlIn) {
    case 0:
      v.taskBar = Change::Show;
      v.quarlIcon = Change::Hide;
      break;
    case 1:
      v.taskBar = Change::Hide;
      v.quarlIcon = Change::Show;
      break;
    case 2:
      v.taskBar = Change::Show;
      v.quarlIcon = Change::Show;
      break;
    default:
      break;  // no radio button checked: neither changes
  }
  // With "only when minimized" on and the window restored, iconsNow is false, so the scan and
  // defrag icons are hidden even when their own settings are on.
  const bool iconsNow = minimized || !settings.trayIconsOnlyWhenMinimized;
  v.scanIcon = settings.showScanIconInTray && iconsNow;
  v.defragIcon = settings.showDefragIconInTray && iconsNow;
  return v;
}

Visibility VisibilityOnMinimize(const Settings& settings) {
  Visibility v = MakeVisibles(settings, true);
  if (settings.showQuarlIn == 1) v.taskBar = Visibility::Change::Hide;
  // Only task-bar mode 0 moves to the tray here; mode 2 keeps both, as MakeVisibles set them.
  if (settings.moveToTrayWhenMinimized && settings.showQuarlIn == 0) {
    v.taskBar = Visibility::Change::Hide;
    v.quarlIcon = Visibility::Change::Show;
  }
  return v;
}

Visibility VisibilityOnRestore(const Settings& settings) { return MakeVisibles(settings, false); }

Visibility VisibilityOnStartMinimized(const Settings& settings) {
  Visibility v = VisibilityOnMinimize(settings);
  if (settings.withMParameterShowInTray && settings.showQuarlIn == 0) {
    v.taskBar = Visibility::Change::Hide;
    v.quarlIcon = Visibility::Change::Show;
  }
  return v;
}

int SetFormPositCoordinate(int screen, int dialog, int anchor) {
  // Screen 1024, dialog 400, anchor 100: 1024 > 530 gives 130. With anchor 700, 1024 > 1130 fails,
  // giving 1024-400-5 = 619.
  if (screen > dialog + anchor + 30) return anchor + 30;
  return screen - dialog - 5;
}

std::string ProgramDir(platform::Platform& platform) {
  std::string program = platform.environment.programPath();
  std::size_t slash = program.rfind('/');
  std::string directory = slash == std::string::npos ? "/" : program.substr(0, slash);
  // A program file directly under the root ("/x") leaves an empty substring, which becomes "/".
  if (directory.empty()) directory = "/";
  std::string windows = platform::toWindowsPath(platform.drives, directory);
  // When no drive letter maps the directory, the native path is returned with "/" appended, except
  // for the root itself.
  if (windows.empty()) return directory == "/" ? directory : directory + "/";
  if (windows.back() != '\\') windows += '\\';
  return windows;
}

}  // namespace core
