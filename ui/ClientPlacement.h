#pragma once
// Where the program puts its top-level windows: always by their client area (the inside,
// without the window manager's frame). Qt reads a position given to QWidget::move() as the
// frame's, but until the window manager has told the frame's size (before a window is first
// shown) the frame counts as nothing, so the same move put a window's inside there on its
// first showing and its frame there later: the first opening stood higher by the title bar,
// and a saved frame position came back as an inside position. Positions given and saved here
// are all client positions.

#include <QPoint>

class QWidget;

// Puts `window`'s client area at `clientTopLeft` (screen pixels). A window that was never
// sized gets the size its first showing would give it, so the placement keeps it.
void PlaceClientAt(QWidget* window, QPoint clientTopLeft);

// Puts `window`'s client area in the middle of the primary screen.
void CentreOnScreen(QWidget* window);
