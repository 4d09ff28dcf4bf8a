// What the application is, fixed at build time.
#pragma once

#include <string_view>

namespace velmor::host {

struct Identity {
  std::string_view identifier;
  std::string_view product_name;
  std::string_view version;
  std::string_view publisher;
  std::string_view deep_link_scheme;
  std::string_view icon_name;  // the installed icon-theme name
};

inline constexpr Identity kIdentity{
    "com.velmor.vezade", "Velmor Vezade", "0.1.4", "Velmor Team", "velmor-supply", "velmor-vezade",
};

// The app-private scheme the user interface is served from, and the resulting page origin. The
// service must accept kAppOrigin as a CORS origin.
inline constexpr std::string_view kAppScheme = "velmor-app";
inline constexpr std::string_view kAppOrigin = "velmor-app://localhost";
inline constexpr std::string_view kAppStartUrl = "velmor-app://localhost/index.html";

struct WindowConfig {
  std::string_view label;
  std::string_view title;
  int width;  // logical pixels, inner
  int height;
  int min_width;
  int min_height;
  bool decorations;
  bool resizable;
};

inline constexpr WindowConfig kMainWindow{
    "main", "Velmor Vezade — 供应链管理", 1280, 800, 960, 600, true, true,
};

}  // namespace velmor::host
