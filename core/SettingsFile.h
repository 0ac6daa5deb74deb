#pragma once
// The settings file "Quarl95v42.ini" in the system directory.
//
// Map of the settings code:
//  - core/Settings.h      the values and their factory defaults (the holders' state);
//  - core/SettingsKeys.h  the one table of keys (section, key, type, default, first-load-only,
//                         member), in the order the load walks it;
//  - core/SettingsFile.h  ReadINIs / WriteINIs walk that table over a platform::ProfileFile
//                         and handle the few keys with their own rules (unit, double-click
//                         action, "Global setting", the "Disk X:" keys, "Other Dirs");
//  - core/Autostart.h     WriteToRegistry, which every load and save calls with
//                         "Run Quarl On StartUp";
//  - core/IniValues.h     the number, boolean and string conversions.

#include <chrono>
#include <optional>
#include <string>

#include "core/DriveInfo.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "platform/ProfileFile.h"

namespace core {

constexpr const char* kSettingsFileName = "Quarl95v42.ini";

// How long a save may take before it counts as failed (a settings folder on a mount that
// no longer answers): the program's end never waits longer than this on the file.
constexpr std::chrono::milliseconds kSaveDeadline{2000};
// How long a read of the file may take before it counts as not answered.
constexpr std::chrono::milliseconds kLoadDeadline{2000};

// Everything a load or save touches. The references outlive the context (usually the
// members of the windows' shared AppContext).
struct SettingsContext {
  platform::Platform& platform;
  Settings& settings;
  DriveInventory& inventory;
  bool& firstLoadDone;     // FirstLoadDone: false until the end of the first load
  std::string programDir;  // ProgramDir, "X:\dir\" with its trailing "\"
  std::chrono::milliseconds saveDeadline = kSaveDeadline;  // WriteINIs' limit
  std::chrono::milliseconds loadDeadline = kLoadDeadline;  // the limit of every read
};

// Loads the file into `settings` and the inventory's watcher limits. Never fails: a missing
// file, section or key, or a bad number, gives the default. A file that another user could
// have written (platform/OwnFiles.h) gives every default and an error box naming the file
// and the reason (caption "Tarnwick95", MB_OK | MB_ICONSTOP, no owner); a file over the
// readers' limits gives every default silently. Keys of "Screen" and "Panel",
// "Group n Checked" and the copy of "Global setting" into Disks[0].WarnBelowMB are applied
// on the first load only. "Disk X:" keys are read for entries 1..40 whose DriveType is 1 or
// 3. Spin values are clamped to their controls' ranges. Calls WriteToRegistry with "Run
// Quarl On StartUp" (which may show its error box). Sets firstLoadDone at the end.
// "Using Font" and "Using Font Size" default to the values held when the load starts: the
// UI puts its own font there before the first load. "Default move dir" defaults to
// DefaultMoveDir().
// The file is read by a child process (platform/OwnFiles.h, readOwnTextWithin). When it has
// not answered within `loadDeadline` (a settings folder on a mount that no longer answers),
// a box says so (caption "Tarnwick95", MB_OK | MB_ICONWARNING, no owner): the first load
// then gives every default, leaves the autostart entry alone and sets
// Settings::fileUnanswered, which withholds every save until a later load succeeds; a later
// load keeps the values held.
void ReadINIs(SettingsContext& context);

// The default of "Default move dir": the user's own folder "FileMove" in the home folder, as
// its drive-letter path with its case kept and a final "\" ("D:\anna\FileMove\"). Empty
// when the home folder lies on no drive or cannot be written as a drive-letter path; a
// move to the default folder then asks for a folder. (The program folder, the other
// choice, is a system folder users may not write to once the program is installed.)
std::string DefaultMoveDir(platform::Platform& platform);

// Saves every key (first-load-only keys included) in one atomic replacement of the file,
// leaving other sections, unknown keys and comments untouched. A file the load could not use
// (over the limits, or refused though the save may replace it) is kept beside as
// "Quarl95v42.ini.bad" and the new file holds the program's keys only. When the file cannot be
// written, or a key's line would be longer than the readers take (platform::kMaxLineBytes, so
// the next load would find the file unreadable), shows "Unable to write to Quarl95v42.ini" (caption
// "Tarnwick95", MB_OK | MB_ICONSTOP, no owner), writes nothing and returns false. On success calls
// WriteToRegistry with "Run Quarl On StartUp" and returns true.
// The file is read and written by a child process (platform/Deadline.h), so a settings
// folder on a mount that no longer answers never holds the program up: a save that has not
// ended within `saveDeadline` fails as above, and the child goes on alone. A missing
// settings folder is made (mode 0700, missing parents likewise).
// While Settings::fileUnanswered holds, nothing is written: a box says that the settings are
// not saved (caption "Tarnwick95", MB_OK | MB_ICONWARNING, no owner) and false comes back.
bool WriteINIs(SettingsContext& context);

// The file as a child process read it within `loadDeadline`; nothing when it did not answer.
std::optional<platform::ProfileFile> ReadSettingsFileWithin(platform::Environment& environment,
                                                            std::chrono::milliseconds limit);

}  // namespace core
