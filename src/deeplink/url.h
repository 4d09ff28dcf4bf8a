#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor::deeplink {

// The parts of an absolute URL, as far as link intake needs them. Components keep their
// percent-encoding; only the scheme is normalised (to lower case, as schemes are case-insensitive).
struct Url {
  std::string scheme;
  bool has_authority = false;  // "//" followed the scheme
  std::string userinfo;
  std::string host;
  std::string port;
  std::string path;
  std::optional<std::string> query;  // absent without "?", empty after a bare "?"
  std::optional<std::string> fragment;
};

// Parses an absolute URL: scheme ":" ["//" authority] path ["?" query] ["#" fragment].
// Deliberately strict: only printable ASCII without spaces is accepted (links from outside are
// never repaired), the scheme must be well formed and the authority must be a plain reg-name or
// bracketed address with an optional numeric port. Anything else answers nullopt.
std::optional<Url> parse_url(std::string_view text);

// What a lenient URL parser makes of a link handed over by hand or by another program: white
// space and control characters around it are trimmed, tabs and line breaks inside it dropped, and
// every other control character, space and non-ASCII byte is percent-encoded (UTF-8 bytes as
// %XX), so "?s=中文&code=a b" becomes "?s=%E4%B8%AD%E6%96%87&code=a%20b". An authority with a space
// or a control character is not repaired: parse_url refuses it. A well-formed URL comes back as it
// is.
std::string normalize_link(std::string_view text);

// Decodes one application/x-www-form-urlencoded component: "+" is a space, "%XX" a byte; a "%"
// that does not start a valid escape stays as it is.
std::string form_decode(std::string_view component);

// Splits a query into decoded name/value pairs in order; empty pieces between "&" are skipped
// and a piece without "=" has an empty value.
std::vector<std::pair<std::string, std::string>> query_pairs(std::string_view query);

}  // namespace velmor::deeplink
