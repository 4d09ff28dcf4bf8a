/*
 * Tests fit_window, which sizes and centres a window inside a monitor's work area, and
 * needs_refit, which decides whether an earlier fit must be redone. Each case checks the sizes,
 * minimums and position against worked numbers. Degenerate inputs such as zero areas, unknown
 * window sizes and unusable scales are checked against invariants instead.
 */
#include "host/window_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmor::host {
namespace {

TEST(WindowFit, SmallLaptopShrinksToNinetyPercentAndCentres) {
  // 1366 x 728 work area at scale 1; a 1280 x 800 window with an 8 x 30 frame.
  WindowFit fit = fit_window({0, 0, 1366, 728, 1.0}, {1280, 800, 1288, 830});
  // The outer size is capped at 90% of the work area: 1366 × 0.9 = 1229.4 rounds to 1229 and 728 ×
  // 0.9 = 655.2 rounds to 655. Taking off the 8 × 30 frame leaves an inner 1221 × 625.
  EXPECT_EQ(fit.inner_width, 1229u - 8);
  EXPECT_EQ(fit.inner_height, 655u - 30);
  EXPECT_TRUE(fit.resize);
  EXPECT_EQ(fit.min_width, 900u);
  EXPECT_EQ(fit.min_height, 560u);
  // The outer window (inner plus frame) is centred: (1366 − 1229) / 2 = 68 after integer division.
  EXPECT_EQ(fit.x, (1366 - 8 - 1221) / 2);
  EXPECT_EQ(fit.y, (728 - 30 - 625) / 2);
}

TEST(WindowFit, LargeHighDpiScreenOnlyCentres) {
  WindowFit fit = fit_window({0, 40, 3840, 2080, 1.5}, {1920, 1200, 1920, 1200});
  EXPECT_EQ(fit.inner_width, 1920u);
  EXPECT_EQ(fit.inner_height, 1200u);
  EXPECT_FALSE(fit.resize);
  // The minimum sizes scale with the monitor: 900 × 1.5 = 1350 and 560 × 1.5 = 840.
  EXPECT_EQ(fit.min_width, 1350u);
  EXPECT_EQ(fit.min_height, 840u);
  EXPECT_EQ(fit.x, (3840 - 1920) / 2);
  // The work area's top of 40 is added, so centring is relative to the area, not the screen.
  EXPECT_EQ(fit.y, 40 + (2080 - 1200) / 2);
}

TEST(WindowFit, UnusableScalesCountAsOne) {
  const WindowFit at_one = fit_window({10, 20, 1366, 728, 1.0}, {1280, 800, 1280, 800});
  // Zero, negative, NaN, infinite and the smallest denormal scale must each give exactly the
  // result computed at scale 1.
  for (double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::denorm_min()}) {
    SCOPED_TRACE(scale);
    WindowFit fit = fit_window({10, 20, 1366, 728, scale}, {1280, 800, 1280, 800});
    EXPECT_EQ(fit.inner_width, at_one.inner_width);
    EXPECT_EQ(fit.inner_height, at_one.inner_height);
    EXPECT_EQ(fit.min_width, at_one.min_width);
    EXPECT_EQ(fit.min_height, at_one.min_height);
    EXPECT_EQ(fit.x, at_one.x);
    EXPECT_EQ(fit.y, at_one.y);
  }
}

TEST(WindowFit, TinyWorkAreasNeverGoBelowOnePixel) {
  const struct {
    std::uint32_t width, height;
    WindowSizes window;
  } cases[] = {
      {0, 0, {1280, 800, 1280, 800}},
      {20, 10, {1280, 800, 1300, 840}},  // frame larger than the area
      {100, 60, {1280, 800, 1280, 800}},
      {500, 400, {0, 0, 0, 0}},  // a window reported without size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    WindowFit fit = fit_window({5, 5, c.width, c.height, 1.0}, c.window);
    EXPECT_GE(fit.inner_width, 1u);
    EXPECT_GE(fit.inner_height, 1u);
    EXPECT_LE(fit.min_width, fit.inner_width);
    EXPECT_LE(fit.min_height, fit.inner_height);
    // The position never falls before the work area's origin of 5, 5, even when the window cannot
    // fit.
    EXPECT_GE(fit.x, 5);
    EXPECT_GE(fit.y, 5);
  }
}

TEST(WindowFit, MarginBindsOnNarrowScreens) {
  // 9/10 of 300 is 270, but 300 - 2 * round(16 * 2) is 236.
  WindowFit fit = fit_window({0, 0, 300, 300, 2.0}, {1000, 1000, 1000, 1000});
  EXPECT_EQ(fit.inner_width, 236u);
  EXPECT_EQ(fit.inner_height, 236u);
  // With the margin binding, x lands exactly on it: (300 − 236) / 2 = 32.
  EXPECT_EQ(fit.x, 32);
}

TEST(WindowFit, FitsAgainOnceTheFrameIsKnown) {
  const MonitorArea laptop{0, 0, 1366, 768, 1.0};
  const MonitorArea other{1366, 0, 1920, 1080, 1.0};
  const FitBasis before_map{laptop, 0, 0, false};
  const struct {
    const char* name;
    std::optional<FitBasis> last;
    FitBasis now;
    bool refit;
  } cases[] = {
      {"never fitted", std::nullopt, before_map, true},
      {"not mapped yet", before_map, before_map, false},
      {"mapped with a title bar and borders", before_map, {laptop, 2, 25, true}, true},
      {"mapped without a frame, as assumed", before_map, {laptop, 0, 0, true}, false},
      {"frame known at the last fit, then changed",
       FitBasis{laptop, 2, 25, true},
       {laptop, 0, 0, true},
       false},
      {"frame known and unchanged", FitBasis{laptop, 2, 25, true}, {laptop, 2, 25, true}, false},
      {"moved to another monitor", FitBasis{laptop, 2, 25, true}, {other, 2, 25, true}, true},
      {"scale changed", FitBasis{laptop, 2, 25, true}, {{0, 0, 1366, 768, 2.0}, 2, 25, true}, true},
  };
  for (const auto& c : cases) {
    // A refit is expected when the window was never fitted, when a nonzero frame first becomes
    // known, or when the monitor or scale changes. A frame that changes after it was already known
    // does not trigger one.
    EXPECT_EQ(needs_refit(c.last, c.now), c.refit) << c.name;
  }

  // Fitted with the frame, the outer height keeps to the cap (691 px of 768).
  const WindowFit fit = fit_window(laptop, {1280, 800, 1282, 825});
  // 768 × 0.9 = 691.2 rounds to 691, so the inner height is 666 and y = (768 − 691) / 2 = 38.
  EXPECT_EQ(fit.inner_height + 25, 691u);
  EXPECT_EQ(fit.y, (768 - 691) / 2);
}

}  // namespace
}  // namespace velmor::host
