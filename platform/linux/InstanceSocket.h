#pragma once
// Where the single-instance socket of a user's program lives (ui/QtInstanceChannel.h talks
// over it). One instance per user and display: another user, or the same user on another
// display, is another instance with a socket of its own, so each gets its own window, while
// a second start on the same display finds the running one and hands over.

#include <sys/types.h>

#include <string>

namespace platform::native {

// The display the program shows on: $DISPLAY without its screen number (":1" and ":1.0",
// "host:10" and "host:10.0" are one display), else $WAYLAND_DISPLAY, else the window
// system's platform name ("offscreen" in tests). Empty texts count as unset.
std::string instanceDisplay(const char* x11Display, const char* waylandDisplay,
                            const std::string& platformName);

// The folder for the socket of user `uid`: `runtimeDir` ($XDG_RUNTIME_DIR) when it is an
// absolute path to the user's own real folder that no one else may write to; else
// `tmpRoot` + "/tarnwick95-<uid>", created with mode 0700 when missing. Empty when that
// folder exists and is not the user's own real folder (a link, another user's, open to
// others): the single-instance rule is then skipped for this start, never a shared socket.
std::string instanceSocketFolder(const char* runtimeDir, uid_t uid,
                                 const std::string& tmpRoot = "/tmp");

// The socket's full path in `folder`: the main window's class and title, the user and the
// display. Every byte of the display that is not a letter, digit, "." or "-" is written as
// "_" and two hexadecimal digits, so two displays never share a name.
std::string instanceSocketPath(const std::string& folder, const std::string& display, uid_t uid);

}  // namespace platform::native
