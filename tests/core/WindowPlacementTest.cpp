/*
 * Checks that a saved window position is moved only as far as needed to leave a grabbable part of
 * its title bar on some screen.
 */
#include <gtest/gtest.h>

#include "core/WindowPlacement.h"

namespace {

using core::Position;

// With a 300-wide, 280-high window: at x 9000 no screen holds it, so it lands at the right
// monitor's right edge, 3200 - 300 = 2900; at y 1035 only 5 rows show, so it rises to 1040 - 280 =
// 760; at x 1900 only 20 columns remain on the left screen, and it moves to the right monitor's
// corner.
TEST(WindowPlacement, TitleBarStaysWithinReachOfSomeScreen) {
  // Two monitors side by side, the right one smaller and lower.
  const std::vector<core::ScreenArea> screens = {{0, 0, 1920, 1040}, {1920, 200, 1280, 800}};
  struct Case {
    const char* what;
    Position saved;
    Position placed;
  };
  const Case cases[] = {
      {"in the middle", {100, 100}, {100, 100}},
      {"body below the bottom edge", {100, 1000}, {100, 1000}},
      {"half off the left edge", {-200, 50}, {-200, 50}},
      {"title bar crept above the top", {100, -19}, {100, 0}},
      {"far above", {500, -5000}, {500, 0}},
      {"left of every screen", {-5000, 300}, {0, 300}},
      {"right monitor, its own top", {2000, 220}, {2000, 220}},
      {"above the right monitor", {2500, 100}, {2500, 200}},
      {"monitor gone to the right", {9000, 500}, {3200 - 300, 500}},
      {"title bar below the bottom", {100, 1035}, {100, 1040 - 280}},
      {"enough of the title bar to grab", {1870, 100}, {1870, 100}},
      {"too little of it to grab", {1900, 100}, {1920, 200}},
      {"less than a grip on screen", {-280, 100}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(core::PlaceTitleBarOnScreen(c.saved, 300, 280, screens), c.placed);
  }
  // A window larger than its screen shows its top-left corner.
  EXPECT_EQ(core::PlaceTitleBarOnScreen({-500, -500}, 3000, 2000, screens), (Position{0, 0}));
  // With no screens known, the saved position is returned unchanged.
  EXPECT_EQ(core::PlaceTitleBarOnScreen({-500, -500}, 300, 280, {}), (Position{-500, -500}));
}

}  // namespace
