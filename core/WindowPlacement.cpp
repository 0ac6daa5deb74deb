/*
 * Keeps a window's title bar reachable. PlaceTitleBarOnScreen keeps the position when
 * titleBarReachable holds for any screen. Otherwise distanceTo gives the squared distance from the
 * title bar's centre to each screen, and the window is clamped into the nearest one. No state is
 * kept between calls.
 */
#include "core/WindowPlacement.h"

#include <algorithm>
#include <climits>

namespace core {
namespace {

bool titleBarReachable(Position at, int width, const ScreenArea& s) {
  if (at.y < s.top || at.y + kTitleBarHeight > s.top + s.height) return false;
  // Negative when the window and screen are apart sideways. For example, x = -100 with width 300
  // on a screen at left 0 and width 1920 gives min(200, 1920) - max(-100, 0) = 200, which is at
  // least 40.
  const int overlap = std::min(at.x + width, s.left + s.width) - std::max(at.x, s.left);
  return overlap >= std::min(width, kTitleBarGrip);
}

// Squared distance from a point to the nearest point of a screen (0 inside it).
long long distanceTo(long long x, long long y, const ScreenArea& s) {
  // The far edge is the last pixel inside the screen, left + width - 1. For example, x = 2000 on a
  // screen at left 0 and width 1920 gives dx = 81.
  const long long dx =
      x < s.left ? s.left - x : (x >= s.left + s.width ? x - (s.left + s.width - 1) : 0);
  const long long dy =
      y < s.top ? s.top - y : (y >= s.top + s.height ? y - (s.top + s.height - 1) : 0);
  return dx * dx + dy * dy;
}

}  // namespace

Position PlaceTitleBarOnScreen(Position at, int width, int height,
                               const std::vector<ScreenArea>& screens) {
  if (screens.empty()) return at;
  for (const ScreenArea& s : screens)
    if (titleBarReachable(at, width, s)) return at;

  const long long centreX = static_cast<long long>(at.x) + width / 2;
  const long long centreY = static_cast<long long>(at.y) + kTitleBarHeight / 2;
  const ScreenArea* nearest = &screens.front();
  long long best = LLONG_MAX;
  for (const ScreenArea& s : screens) {
    const long long d = distanceTo(centreX, centreY, s);
    // The comparison is strict, so on a tie the earlier screen in the vector wins.
    if (d < best) {
      best = d;
      nearest = &s;
    }
  }
  const ScreenArea& s = *nearest;
  // The max keeps the upper bound at least the screen's left edge, so a window wider than the
  // screen is pinned there. For example, width 2000 on a screen 1920 wide gives clamp(x, 0, max(0,
  // -80)) = 0.
  return Position{std::clamp(at.x, s.left, std::max(s.left, s.left + s.width - width)),
                  std::clamp(at.y, s.top, std::max(s.top, s.top + s.height - height))};
}

}  // namespace core
