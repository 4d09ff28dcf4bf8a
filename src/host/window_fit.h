// Fitting the main window to the monitor it is on: never larger than 90% of the work area (less a
// margin), centred, with a minimum size that still fits small screens. All sizes in physical
// pixels.
#pragma once

#include <cstdint>

namespace velmor::host {

struct MonitorArea {
  std::int64_t x = 0;  // work area origin
  std::int64_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1.0;

  bool operator==(const MonitorArea&) const = default;
};

struct WindowSizes {
  std::uint32_t inner_width = 0;
  std::uint32_t inner_height = 0;
  std::uint32_t outer_width = 0;
  std::uint32_t outer_height = 0;
};

struct WindowFit {
  std::uint32_t min_width = 0;
  std::uint32_t min_height = 0;
  std::uint32_t inner_width = 0;
  std::uint32_t inner_height = 0;
  bool resize = false;  // only when the inner size changes
  std::int64_t x = 0;   // outer position
  std::int64_t y = 0;
};

WindowFit fit_window(const MonitorArea& monitor, const WindowSizes& window);

// The scale the fit works with: anything but a positive, finite, normal number counts as 1.
double effective_scale(double scale);

}  // namespace velmor::host
