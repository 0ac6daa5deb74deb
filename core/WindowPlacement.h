#pragma once
// Where a top-level window may stand so that the user can still reach its title bar, the
// only handle by which it is dragged. The main window's saved position ("Xposit", "Yposit")
// passes through here when it is loaded: a position from another monitor, a smaller
// resolution or a window that crept upwards would otherwise leave it out of reach.

#include <vector>

namespace core {

// A screen's usable area, in virtual-desktop pixels.
struct ScreenArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
  bool operator==(const Position&) const = default;
};

// The height of a title bar that placement counts on, and how much of its width must show.
constexpr int kTitleBarHeight = 20;
constexpr int kTitleBarGrip = 40;

// `at` is the window's frame position, `width` and `height` its frame size. When the title
// bar (the top kTitleBarHeight pixels) lies wholly inside one screen's height and at least
// kTitleBarGrip pixels of it (or all of a narrower window) lie on that screen, `at` is kept.
// Otherwise the window moves onto the screen nearest to its title bar, no further than
// needed to show it whole there (its top-left corner first when it is larger). With no
// screen at all, `at` is kept.
Position PlaceTitleBarOnScreen(Position at, int width, int height,
                               const std::vector<ScreenArea>& screens);

}  // namespace core
