/*
 * Checks URL text by plain string scanning. `origin_of` reduces an absolute URL to its lower-cased
 * scheme and authority. `parse_service_origin` accepts only an http or https origin with a
 * plausible host and port. `choose_service_origin` picks the environment value or the built-in
 * one. `external_url_refusal` decides which links may be handed to the desktop. Lower-casing
 * touches ASCII letters only.
 */
#include "host/origins.h"

#include <algorithm>

namespace velmor::host {

namespace {

// Only A–Z change; other bytes, UTF-8 sequences included, pass through unchanged.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool is_scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// Brackets and ':' allow IPv6 literals and ports. '/', '@', '?', '#' and spaces are absent, so
// text with a path, user info or query fails.
bool is_host_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '[' || c == ']' || c == ':';
}

}  // namespace

std::optional<std::string> origin_of(std::string_view url) {
  std::size_t sep = url.find("://");
  // sep == 0 means an empty scheme, as in "://x".
  if (sep == std::string_view::npos || sep == 0) return std::nullopt;
  std::string_view scheme = url.substr(0, sep);
  if (!std::all_of(scheme.begin(), scheme.end(), is_scheme_char)) return std::nullopt;
  std::string_view rest = url.substr(sep + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  if (authority.empty()) return std::nullopt;
  return lower(scheme) + "://" + lower(authority);
}

std::optional<std::string> parse_service_origin(std::string_view text) {
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  std::string_view rest;
  std::string scheme;
  // substr clamps short text, so "http" compares unequal and ends in nullopt.
  if (lower(text.substr(0, 7)) == "http://") {
    scheme = "http";
    rest = text.substr(7);
  } else if (lower(text.substr(0, 8)) == "https://") {
    scheme = "https";
    rest = text.substr(8);
  } else {
    return std::nullopt;
  }
  if (rest.empty() || !std::all_of(rest.begin(), rest.end(), is_host_char)) return std::nullopt;
  // A port, if any, is all digits after the last ":" outside IPv6 brackets.
  std::size_t close = rest.rfind(']');
  std::size_t colon = rest.rfind(':');
  // A colon inside brackets belongs to the address. "[::1]" has no port, while in "[::1]:8080" the
  // port is the text after ']'.
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    std::string_view port = rest.substr(colon + 1);
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    if (colon == 0) return std::nullopt;
  }
  return scheme + "://" + lower(rest);
}

std::string choose_service_origin(const char* env_value, std::string_view built_in) {
  if (env_value != nullptr && *env_value != '\0') {
    if (auto origin = parse_service_origin(env_value)) return *origin;
  }
  if (auto origin = parse_service_origin(built_in)) return *origin;
  // When both texts fail, the built-in one is returned unchanged.
  return std::string(built_in);
}

std::optional<std::string> external_url_refusal(std::string_view url) {
  // The one non-web address the interface opens: asking the launcher to upgrade this product.
  // Matched whole, so a page cannot reach the launcher with anything else.
  if (url == kLauncherUpgradeUrl) return std::nullopt;
  // Without ':', find gives npos and the whole URL is taken as the scheme. The find check on the
  // next line then makes `web` false.
  std::string scheme = lower(url.substr(0, url.find(':')));
  bool web = (scheme == "http" || scheme == "https") && url.find(':') != std::string_view::npos &&
             url.substr(scheme.size(), 3) == "://" && url.size() > scheme.size() + 3;
  // A control character, DEL or space anywhere refuses the URL, even an http one.
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ';
  });
  if (web && clean) return std::nullopt;
  return "refused to open " + std::string(url) + ": only http and https links can be opened";
}

}  // namespace velmor::host
