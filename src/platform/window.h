// The top-level window holding the web view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/app_commands.h"
#include "host/identity.h"
#include "host/window_fit.h"

namespace velmor::platform {

class WebView;

class Window : public host::WindowControl {
 public:
  Window(const host::WindowConfig& config, std::string_view icon_name);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void set_content(WebView& view);
  // PNG images of the window icon in several sizes; unreadable ones are skipped.
  void set_icons(const std::vector<std::string>& png_images);
  // A CSS colour for the window behind its content, seen before the content first draws; an
  // unparsable colour is ignored.
  void set_background(const std::string& css_color);

  // Applies the window fit to the monitor the window is on (the primary one before it is shown).
  // Returns an error text if the monitor cannot be determined.
  std::optional<std::string> fit();

  // Refits whenever the scale factor changes, the window lands on a monitor whose position, size
  // or scale differs from the one of the last fit, or the window manager's frame becomes known
  // after the first fit (see host::needs_refit); failures go to `log`.
  void refit_on_monitor_change(std::function<void(const std::string&)> log);

  void on_close(std::function<void()> handler);
  void destroy();

  void show() override;
  void unminimize() override;
  void focus() override;
  // Show, unminimize and focus at the request of another start. With that start's activation
  // token the desktop lets the window take focus; without one it is at least flagged for
  // attention, since a bare raise is ignored by focus-stealing prevention.
  void raise(std::string_view activation_token);

 public:
  struct Impl;  // the toolkit side; public so its callbacks can reach it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::platform
