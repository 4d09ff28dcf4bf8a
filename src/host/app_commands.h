// The application's own commands (besides the session and deep-link ones registered by their
// components). Names and arguments, as the page calls them:
//
//   app_version        {}               -> "0.1.4"
//   window_show        {}               -> null
//   window_unminimize  {}               -> null
//   window_set_focus   {}               -> null
//   deep_link_current  {}               -> list of strings (the links the app started with)
//   open_external      { url: string }  -> null; http: and https: URLs, and the launcher's
//                                           upgrade link, are opened
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/command_registry.h"
#include "host/host_state.h"

namespace velmor::host {

// What the window commands need from the main window; implemented by the platform window.
class WindowControl {
 public:
  virtual ~WindowControl() = default;
  virtual void show() = 0;
  virtual void unminimize() = 0;
  virtual void focus() = 0;
};

struct AppCommandDeps {
  std::function<WindowControl*()> main_window;  // nullptr while the window does not exist
  const CurrentLinks* current_links = nullptr;
  // Opens a checked http(s) URL with the desktop's default handler; returns an error text.
  std::function<std::optional<std::string>(const std::string& url)> open_external;
};

void register_app_commands(CommandRegistry& registry, AppCommandDeps deps);

}  // namespace velmor::host
