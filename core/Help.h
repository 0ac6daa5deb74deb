#pragma once
// The help buttons and the help menu: every one opens the program's help page at a topic
// through this call, so that a machine that cannot show the page says so the same way
// everywhere.

#include <string>

#include "platform/Platform.h"

namespace core {

constexpr const char* kHelpFailureText = "Nápovědu se nepodařilo otevřít: ";
constexpr const char* kHelpFailureCaption = "Chyba";

// Opens the help page at `topic`. When that fails, shows "Nápovědu se nepodařilo otevřít: "
// followed by the help page's path, caption "Chyba", MB_OK | MB_ICONSTOP, owned by the
// window registered as `owner`, and returns false.
bool OpenHelp(platform::Platform& platform, const std::string& owner, int topic);

}  // namespace core
