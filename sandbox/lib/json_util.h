#pragma once
// JSON helpers shared by every route: the error type handlers throw and safe body parsing.
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmor::sandbox {

using json = nlohmann::json;

// Thrown by handlers; the dispatcher turns it into a JSON answer {"message": ...} with the status.
struct ApiError : std::runtime_error {
  ApiError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

// Deeper documents are refused before parsing: dumping or destroying them recurses.
inline constexpr int kMaxJsonDepth = 64;

// Nesting depth of a JSON text (brackets outside strings), stopping early once above the limit.
int json_nesting_depth(std::string_view text, int stop_above = kMaxJsonDepth);

// Parses a request body; empty bodies give an empty object. Throws ApiError 400 on bad JSON.
json parse_body(std::string_view text);
// Like parse_body but the result must be a JSON object.
json parse_object_body(std::string_view text);

// Field readers for request bodies. Missing (or null) optional fields answer nullopt; fields of the
// wrong type throw ApiError 400 naming the field.
std::string require_string(const json& body, const char* key);
std::optional<std::string> optional_string(const json& body, const char* key);
std::optional<long long> optional_integer(const json& body, const char* key);
std::optional<bool> optional_bool(const json& body, const char* key);

// A value as the text a query filter compares against (numbers without quotes, strings raw).
std::string scalar_text(const json& value);

// A stored record's text field, or "" when it is missing or not a text.
inline std::string text_of(const json& doc, const char* key) {
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace velmor::sandbox
