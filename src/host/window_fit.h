// Fitting the main window to the monitor it is on: never larger than 90% of the work area (less a
// margin), centred, with a minimum size that still fits small screens. All sizes in physical
// pixels.
#pragma once

#include <cstdint>
#include <optional>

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

// What a fit was made for: the monitor, and the frame the window manager draws around the window.
// Before the window is mapped its frame is not known yet and counts as none.
struct FitBasis {
  MonitorArea monitor;
  std::uint32_t frame_width = 0;  // outer minus inner size, physical pixels
  std::uint32_t frame_height = 0;
  bool frame_known = false;

  bool operator==(const FitBasis&) const = default;
};

// Whether to fit again: the window is on a monitor whose position, size or scale differs from the
// last fit's, or the last fit was made before the frame was known and the frame is not what it
// assumed (the first fit runs before the window is mapped). Once a fit knew the frame, a change of
// frame alone (a maximised window losing its borders) leaves the window where the user has it.
bool needs_refit(const std::optional<FitBasis>& last, const FitBasis& now);

// The scale the fit works with: anything but a positive, finite, normal number counts as 1.
double effective_scale(double scale);

}  // namespace velmor::host
