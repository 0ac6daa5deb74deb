/*
 * Opens a help topic; when that fails, shows the help file's path in one error box and returns
 * false.
 */
#include "core/Help.h"

namespace core {

bool OpenHelp(platform::Platform& platform, const std::string& owner, int topic) {
  if (platform.environment.openHelp(topic)) return true;
  platform.boxes.messageBox(owner, kHelpFailureText + platform.environment.helpFilePath(),
                            kHelpFailureCaption, platform::MB_OK | platform::MB_ICONSTOP);
  return false;
}

}  // namespace core
