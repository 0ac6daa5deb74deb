/*
 * Turns a Windows tool name into a native command by trying each tool's candidate programs in
 * order and taking the first that findProgram locates, with the arguments that candidate takes.
 * designatedCommand picks the candidate list per tool, and for the CD player hands over to
 * cdPlayerCommand, which builds each player's own argument form.
 */
#include "platform/linux/DesignatedTools.h"

#include <cstdlib>

#include "platform/AsciiCase.h"
#include "platform/linux/ProcessStart.h"

namespace platform::native {

namespace {

// The first installed candidate with the arguments it takes; empty when none is.
std::vector<std::string> firstInstalled(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& candidates) {
  for (const auto& [name, arguments] : candidates) {
    std::string path = findProgram(name);
    // An empty path from findProgram means the candidate is not installed; the found path becomes
    // argv[0].
    if (path.empty()) continue;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
  }
  return {};
}

}  // namespace

WindowsTool windowsToolNamed(const std::string& program) {
  std::string name = LowerAscii(program);
  // Stripped only when a name remains before it, so ".exe" alone stays and maps to None.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
    name.resize(name.size() - 4);
  if (name == "scandskw") return WindowsTool::ScanDisk;
  if (name == "defrag") return WindowsTool::Defrag;
  if (name == "explorer") return WindowsTool::Explorer;
  if (name == "notepad") return WindowsTool::Notepad;
  if (name == "cdplayer") return WindowsTool::CdPlayer;
  return WindowsTool::None;
}

std::vector<std::string> designatedCommand(WindowsTool tool,
                                           const std::vector<std::string>& paths) {
  switch (tool) {
    case WindowsTool::ScanDisk:
      return firstInstalled(
          {{"tarnwick95-scandisk", paths}, {"gnome-disks", {}}, {"partitionmanager", {}}});
    case WindowsTool::Defrag:
      // Without paths only the hook is tried.
      if (paths.empty()) return firstInstalled({{"tarnwick95-defrag", paths}});
      // e4defrag works on mounted ext4 file systems while they are in use and only moves
      // extents the kernel has copied safely; without a drive it would have nothing to do.
      return firstInstalled({{"tarnwick95-defrag", paths}, {"e4defrag", paths}});
    case WindowsTool::Explorer: {
      const char* home = std::getenv("HOME");
      // Only the first path is opened; without one HOME, and without HOME the root folder.
      const std::string folder = !paths.empty() ? paths.front() : (home ? home : "/");
      return firstInstalled({{"xdg-open", {folder}}});
    }
    case WindowsTool::Notepad: {
      std::vector<std::pair<std::string, std::vector<std::string>>> editors;
      for (const char* editor : {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad",
                                 "pluma", "xed", "featherpad", "leafpad"})
        editors.push_back({editor, paths});
      // The xdg-open fallback needs a file, and opens only the first one.
      if (!paths.empty()) editors.push_back({"xdg-open", {paths.front()}});
      return firstInstalled(editors);
    }
    case WindowsTool::CdPlayer:
      // The first path is taken as the device; track 0 plays the whole disc.
      return cdPlayerCommand(paths.empty() ? std::string() : paths.front(), 0);
    case WindowsTool::None:
      break;
  }
  return {};
}

std::vector<std::string> cdPlayerCommand(const std::string& device, unsigned track) {
  const std::string number = track > 0 ? std::to_string(track) : std::string();
  std::vector<std::string> hook, vlc{"cdda://" + device}, mpv{"cdda://" + number};
  if (!device.empty()) hook.push_back(device);
  // The hook gets a track only together with a device, since its track is the second argument.
  if (!device.empty() && track > 0) hook.push_back(number);
  if (track > 0) vlc.push_back("--cdda-track=" + number);
  if (!device.empty()) mpv.push_back("--cdrom-device=" + device);
  return firstInstalled({{"tarnwick95-cdplayer", hook}, {"vlc", vlc}, {"mpv", mpv}});
}

}  // namespace platform::native
