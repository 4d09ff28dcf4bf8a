/*
 * Small response and request helpers. send_json writes the status and a UTF-8 JSON body, and
 * send_error wraps a message in it. The file also reads the bearer token and percent-encodes query
 * values.
 */
#include "http_util.h"

namespace velmor::sandbox {

void send_json(httplib::Response& res, int status, const json& body) {
  res.status = status;
  // Replacement keeps answers valid even if a stored text carries broken UTF-8.
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

void send_error(httplib::Response& res, int status, const std::string& message) {
  send_json(res, status, json{{"message", message}});
}

void send_no_content(httplib::Response& res) {
  res.status = 204;
  res.body.clear();
}

std::string bearer_token(const httplib::Request& req) {
  const std::string value = req.get_header_value("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  // A header that is just "Bearer " or shorter yields empty. The scheme is compared
  // case-insensitively, so "bearer abc" gives "abc".
  if (value.size() <= prefix.size()) return {};
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(value[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return {};
    }
  }
  return value.substr(prefix.size());
}

std::string url_encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // Each other byte becomes two hex digits. A space (0x20) gives '%', kHex[2] and kHex[0],
      // which is "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace velmor::sandbox
