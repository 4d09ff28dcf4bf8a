#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::deeplink {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

// Reads the payload of "deep-link://new-url": a JSON array of strings and nothing else but
// whitespace. Any other shape, invalid JSON or trailing text answers nullopt.
std::optional<std::vector<std::string>> parse_new_url_payload(std::string_view json);

// Writes the payload of "deep-link://new-url".
std::string new_url_payload(const std::vector<std::string>& urls);

// A JSON string literal; invalid UTF-8 is replaced rather than failing.
std::string json_string(std::string_view text);

}  // namespace velmor::deeplink
