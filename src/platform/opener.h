// Handing a URL to the desktop's default handler.
#pragma once

#include <optional>
#include <string>

namespace velmor::platform {

// Launches the default handler for `url` without waiting for it; returns an error text on failure.
// When VELMOR_EXTERNAL_OPENER names a program, that program is started with the URL as its only
// argument instead (tests use it to observe what would have been opened).
std::optional<std::string> open_with_default_handler(const std::string& url);

}  // namespace velmor::platform
