// The app-private URL scheme that serves the embedded user interface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmor::platform {

class WebEngine;

struct SchemeResponse {
  int status = 200;
  std::string mime_type;
  // Shared, not copied: the asset cache keeps the same bytes.
  std::shared_ptr<const std::string> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Called on the main thread with the request's URL path (still percent-encoded, without query).
using SchemeHandler = std::function<SchemeResponse(const std::string& path)>;

// Registers `scheme` as secure (so local storage and crypto.subtle work there) and CORS-enabled
// (so the page can fetch the service), answering its requests with `handler`.
void register_app_scheme(WebEngine& engine, const std::string& scheme, SchemeHandler handler);

}  // namespace velmor::platform
