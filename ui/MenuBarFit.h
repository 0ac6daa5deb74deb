#pragma once
// The width a menu bar needs to show every menu title in one row. Qt's menu bar never wraps:
// titles that do not fit hide behind an overflow button, so a window with a fixed width
// makes itself at least this wide.

class QMenuBar;

// The bar's frame and margins, and every visible title with its spacing, in the bar's
// current font and style.
int MenuBarWidthForAllTitles(const QMenuBar* bar);
