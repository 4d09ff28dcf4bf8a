/*
 * Works out the main window's inner size, minimum size and centred outer position from the
 * monitor's work area and the window's inner and outer sizes. fit_window takes the frame as outer
 * minus inner and caps each axis with max_inner. needs_refit compares FitBasis values to decide
 * when to fit again.
 */
#include "host/window_fit.h"

#include <algorithm>
#include <cmath>

namespace velmor::host {

namespace {

// Clamps into 0..4294967295, so NaN or negative gives 0 and the later uint32 casts cannot wrap.
std::uint64_t round_clamped(double value) {
  double rounded = std::round(value);
  if (!(rounded > 0)) return 0;
  if (rounded >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint64_t>(rounded);
}

// Largest inner extent along one axis for a work-area extent and the frame around the content.
std::uint64_t max_inner(std::uint64_t area, std::uint64_t margin, std::uint64_t frame) {
  // Example: height 1080, margin 16, frame 30 gives min(972, 1048) − 30 = 942.
  std::uint64_t nine_tenths = area * 9 / 10;
  std::uint64_t inside_margin = area > 2 * margin ? area - 2 * margin : 0;
  std::uint64_t outer = std::min(nine_tenths, inside_margin);
  std::uint64_t inner = outer > frame ? outer - frame : 0;
  return std::max<std::uint64_t>(1, inner);
}

}  // namespace

double effective_scale(double scale) { return std::isnormal(scale) && scale > 0 ? scale : 1.0; }

WindowFit fit_window(const MonitorArea& monitor, const WindowSizes& window) {
  const double s = effective_scale(monitor.scale);
  const std::uint64_t margin = round_clamped(16 * s);
  const std::uint64_t fw =
      window.outer_width > window.inner_width ? window.outer_width - window.inner_width : 0;
  const std::uint64_t fh =
      window.outer_height > window.inner_height ? window.outer_height - window.inner_height : 0;
  const std::uint64_t W = monitor.width;
  const std::uint64_t H = monitor.height;

  // Only ever shrinks: a window already small enough keeps its size.
  const std::uint64_t nw = std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(max_inner(W, margin, fw), window.inner_width));
  const std::uint64_t nh = std::max<std::uint64_t>(
      1, std::min<std::uint64_t>(max_inner(H, margin, fh), window.inner_height));

  WindowFit fit;
  fit.inner_width = static_cast<std::uint32_t>(nw);
  fit.inner_height = static_cast<std::uint32_t>(nh);
  // Capped at the fitted size, so a small screen still satisfies the minimum.
  fit.min_width = static_cast<std::uint32_t>(std::min(nw, round_clamped(900 * s)));
  fit.min_height = static_cast<std::uint32_t>(std::min(nh, round_clamped(560 * s)));
  fit.resize = nw != window.inner_width || nh != window.inner_height;
  // Example: width 1920, frame 0, inner 1728 leaves 192 spare, so x = monitor.x + 96.
  const std::uint64_t spare_w = W > fw + nw ? W - fw - nw : 0;
  const std::uint64_t spare_h = H > fh + nh ? H - fh - nh : 0;
  fit.x = monitor.x + static_cast<std::int64_t>(spare_w / 2);
  fit.y = monitor.y + static_cast<std::int64_t>(spare_h / 2);
  return fit;
}

bool needs_refit(const std::optional<FitBasis>& last, const FitBasis& now) {
  if (!last || last->monitor != now.monitor) return true;
  // Once a fit knew the frame, frame changes are ignored; a basis without a frame adds nothing.
  if (last->frame_known || !now.frame_known) return false;
  return last->frame_width != now.frame_width || last->frame_height != now.frame_height;
}

}  // namespace velmor::host
