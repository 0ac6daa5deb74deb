/*
 * Uninstalls the program. If an instance is running, it asks the user and keeps sending close
 * requests until the instance is gone or the cap is reached. It then removes the autostart entry
 * and launches one uninstaller for each installer log in the program directory. Returns 0 if the
 * user declines or the work is done, and 1 if the running instance could not be closed.
 */
#include <filesystem>

#include "core/LifeCycle.h"

namespace core {
namespace {

// Caps the close requests, so an instance that never exits cannot keep the uninstall looping.
constexpr int kMaxCloseMessages = 50;

}  // namespace

int RunUninstall(platform::Platform& platform, platform::InstanceChannel& channel,
                 const std::string& programDirNative) {
  if (channel.findRunningInstance()) {
    // The Czech prompt asks whether to end the running instance and then continue uninstalling.
    int answer = platform.boxes.messageBox(
        "",
        "Tarnwick95 byl nalezen spuštěn. Pokud chcete pokračovat v instalaci, musí se nejdříve "
        "ukončit.\nMá se ukončit běžící Tarnwick95 a poté pokračovat v odinstalování ?",
        "Potvrzení...", platform::MB_YESNO | platform::MB_ICONQUESTION);
    // Declining returns 0 before anything is removed.
    if (answer != platform::IDYES) return 0;

    int sent = 0;
    bool running = true;
    while (running && sent < kMaxCloseMessages) {
      channel.sendClose();
      ++sent;
      // Pumps messages so the close request can be handled before the instance is looked for
      // again.
      platform.pump.processMessages();
      running = channel.findRunningInstance();
    }
    // Shows an error box telling the user to close the instances by hand, and returns 1 with
    // nothing removed.
    if (running || sent >= kMaxCloseMessages) {
      platform.boxes.messageBox("",
                                "Nelze ukončit běžící instance Zaravuzad.\n"
                                "Ukončete je proto ručně a pokuste se odebrání software opakovat.",
                                "Chyba odinstalování Zaravuzad...",
                                platform::MB_OK | platform::MB_ICONSTOP);
      return 1;
    }
  }

  platform.autostart.remove();

  // Each installer log left in the program's directory starts its own uninstaller.
  std::string directory = programDirNative;
  // Adds a trailing "/" so the log and DLL paths are built correctly even when the directory comes
  // without one.
  if (directory.empty() || directory.back() != '/') directory += '/';
  // Runs from DeIsL9.isu down to DeIsL1.isu. Each log that exists starts uninst.exe with that log
  // and _ISREG32.DLL from the same directory.
  for (int n = 9; n >= 1; --n) {
    const std::string log = directory + "DeIsL" + std::to_string(n) + ".isu";
    std::error_code error;
    // With the error-code form, a failed check counts as missing instead of throwing.
    if (!std::filesystem::exists(log, error)) continue;
    platform.programs.winExec("uninst.exe -f\"" + log + "\" -c\"" + directory + "_ISREG32.DLL\"",
                              platform::SW_SHOWNORMAL);
  }
  return 0;
}

}  // namespace core
