/*
 * Builds the factory mask groups once, in a function-local static on the first call, so every
 * caller shares one array; groups 4 to 6 start with empty masks.
 */
#include "core/CleanGroups.h"

namespace core {

const CleanGroupArray& DefaultGroups() {
  static const CleanGroupArray groups{{
      {"Záložní soubory", false, "*.bak;*.tmp;*.old;*.swp;*.{*;*.$$$;*.~*;*.bud;chklist.ms",
       "win386.swp"},
      {"Soubory čti mě", false, "readme.txt;read.me;read*.;čti.mě;čtimě.txt", ""},
      {"Staré autoexecy, configy", false, "autoexec.*;config.*", "autoexec.bat;config.sys"},
      {"Uživatelské (1)", false, "", ""},
      {"Uživatelské (2)", false, "", ""},
      {"Uživatelské (3)", false, "", ""},
  }};
  return groups;
}

}  // namespace core
