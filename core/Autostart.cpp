/*
 * Writes or removes the autostart entry through the platform; only a failed write is reported, in
 * a stop box owned by TMainForm.
 */
#include "core/Autostart.h"

namespace core {

void WriteToRegistry(platform::Platform& platform, bool enable) {
  if (!enable) {
    platform.autostart.remove();  // silent whether or not it works
    return;
  }
  if (platform.autostart.write(platform.environment.programPath() + " /m")) return;
  platform.boxes.messageBox(
      "TMainForm",
      std::string("Chyba při zápisu do registru Windows, kontaktujte prosím autora - ") +
          kContactAddress,
      "Vážná chyba", platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace core
