#pragma once
// The autostart entry (the Run key value "Tarnwick95" of the platform the program comes from).

#include <string>

#include "platform/Platform.h"

namespace core {

// The maker's contact address shown at the end of the autostart error message.
constexpr const char* kContactAddress = "tarnwick95@example.org";

// enable: writes the entry as the program's full path followed by " /m"; when that fails,
// shows "Chyba při zápisu do registru Windows, kontaktujte prosím autora - " + contact
// address, caption "Vážná chyba", MB_OK | MB_ICONSTOP, owned by "TMainForm", and goes on.
// disable: removes the entry, silently whether or not that works.
void WriteToRegistry(platform::Platform& platform, bool enable);

}  // namespace core
