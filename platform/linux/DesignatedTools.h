#pragma once
// The Linux programs that stand in for the Windows tools the program starts by name.
//
// Each Windows tool has a list of candidates; the first one installed is started. A
// candidate receives native paths only (drive letters already translated, Windows switches
// such as "/n" or "/play" dropped). The "tarnwick95-..." names are hooks an administrator
// may install anywhere on PATH to choose the program (they are tried first):
//   scandskw.exe  tarnwick95-scandisk DIRS | gnome-disks | partitionmanager
//   defrag.exe    tarnwick95-defrag DIRS   | e4defrag DIRS (only with at least one drive)
//   explorer      xdg-open DIR (the first drive's directory, else the home folder)
//   notepad.exe   a desktop text editor FILES (gnome-text-editor, gedit, kate, kwrite,
//                 mousepad, pluma, xed, featherpad, leafpad) | xdg-open FILE
//   cdplayer.exe  tarnwick95-cdplayer [DEVICE [TRACK]] | vlc | mpv (cdPlayerCommand below)
// No candidate installed: the start fails as "file not found".

#include <string>
#include <vector>

namespace platform::native {

enum class WindowsTool { None, ScanDisk, Defrag, Explorer, Notepad, CdPlayer };

// The tool a bare program name stands for, ignoring case and an ".exe" ending
// ("ScanDskW.exe", "explorer", "NOTEPAD"); None for a path or any other name.
WindowsTool windowsToolNamed(const std::string& program);

// The native command (argv[0] a full path) for the tool with these native paths; empty when
// no candidate is installed.
std::vector<std::string> designatedCommand(WindowsTool tool, const std::vector<std::string>& paths);

// The CD player on the disc in `device` ("/dev/sr0"; empty: the player's own default
// drive), from track `track` (0: the whole disc). The first installed of
//   tarnwick95-cdplayer [DEVICE [TRACK]]
//   vlc cdda://DEVICE [--cdda-track=TRACK]
//   mpv cdda://[TRACK] [--cdrom-device=DEVICE]
// Empty when none is installed.
std::vector<std::string> cdPlayerCommand(const std::string& device, unsigned track);

}  // namespace platform::native
