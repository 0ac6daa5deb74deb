#pragma once
// The program's icons for the window, the task bar and the three tray icons. Each icon is
// built from the PNG renderings shipped in the resources (16 to 256 pixels) and, when Qt's
// SVG plugins are installed, from the SVG as well, so that an icon is never empty: without
// the plugins a bare SVG icon draws nothing, which left the tray with an empty square.

#include <QIcon>

enum class ProgramIconKind { Program, Scan, Defrag };

// True when Qt can draw SVG icons on this machine (the SVG icon engine and image plugins).
bool SvgIconsAvailable();

// The icon of `kind`. With `withSvg` false only the PNG renderings are used: sizes in
// between are scaled from the nearest one. With `withSvg` true the SVG draws the sizes that
// have no PNG of their own.
QIcon ProgramIcon(ProgramIconKind kind, bool withSvg = SvgIconsAvailable());

// The tool-bar icon of the file cleaner: a waste bin drawn in colour here, so it never
// depends on the desktop's icon theme (the style's own bin is pale grey, as if disabled).
QIcon CleanerIcon();
