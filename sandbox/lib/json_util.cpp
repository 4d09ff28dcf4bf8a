/*
 * Parses request bodies defensively and reads typed fields out of them. Before parsing, parse_body
 * counts bracket depth and refuses bodies nested past kMaxJsonDepth. It then parses without
 * exceptions and maps failure to ApiError 400. The field readers share one pattern: missing or
 * null gives nullopt, and a wrong type throws 400 through wrong_type.
 */
#include "json_util.h"

namespace velmor::sandbox {

int json_nesting_depth(std::string_view text, int stop_above) {
  int depth = 0;
  int max_depth = 0;
  bool in_string = false;
  bool escaped = false;
  // Brackets inside strings are skipped, and escaped quotes inside them do not end the string. So
  // "[\"]\"]" has depth 1.
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) {
        max_depth = depth;
        // Scanning stops at the first level above the limit. The result is then only known to
        // exceed stop_above, not to be the true maximum.
        if (max_depth > stop_above) return max_depth;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return max_depth;
}

json parse_body(std::string_view text) {
  // A body that is empty or only whitespace counts as {}, so routes without a body still get an
  // object.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::object();
  // The depth check runs first so that a deeply nested text never builds a tree.
  if (json_nesting_depth(text) > kMaxJsonDepth) throw ApiError(400, "请求体嵌套层级过深");
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) throw ApiError(400, "请求体不是有效的 JSON");
  return value;
}

json parse_object_body(std::string_view text) {
  json value = parse_body(text);
  if (!value.is_object()) throw ApiError(400, "请求体必须是 JSON 对象");
  return value;
}

namespace {
[[noreturn]] void wrong_type(const char* key, const char* expected) {
  throw ApiError(400, std::string("字段 ") + key + " 必须是" + expected);
}
}  // namespace

std::string require_string(const json& body, const char* key) {
  auto value = optional_string(body, key);
  // An empty string is treated the same as a missing field.
  if (!value || value->empty()) throw ApiError(400, std::string("缺少字段 ") + key);
  return *value;
}

std::optional<std::string> optional_string(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) wrong_type(key, "文本");
  return it->get<std::string>();
}

std::optional<long long> optional_integer(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer()) wrong_type(key, "整数");
  return it->get<long long>();
}

std::optional<bool> optional_bool(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) wrong_type(key, "布尔值");
  return it->get<bool>();
}

std::string scalar_text(const json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  if (value.is_null()) return "";
  // Other scalars are dumped as JSON text: 5 gives "5" and true gives "true". Strings come back
  // without quotes, and null gives "".
  return value.dump();
}

}  // namespace velmor::sandbox
