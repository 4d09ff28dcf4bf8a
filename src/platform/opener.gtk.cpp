/*
 * Opens a URL either through a program named by an environment variable or through the desktop's
 * default handler, returning nothing on success and an error text on failure.
 */
#include <gio/gio.h>

#include <cstdlib>

#include "platform/opener.h"

namespace velmor::platform {

std::optional<std::string> open_with_default_handler(const std::string& url) {
  GError* error = nullptr;
  const char* custom = std::getenv("VELMOR_EXTERNAL_OPENER");
  bool ok;
  if (custom != nullptr && *custom != '\0') {
    // No shell: the URL is one argument whatever it contains.
    gchar* argv[] = {const_cast<gchar*>(custom), const_cast<gchar*>(url.c_str()), nullptr};
    ok = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                       &error);
  } else {
    ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  }
  if (ok) return std::nullopt;
  // Falls back to a fixed text when no GError was filled in; the message embeds the URL as given.
  std::string message = "cannot open " + url + ": " + (error ? error->message : "unknown error");
  g_clear_error(&error);
  return message;
}

}  // namespace velmor::platform
