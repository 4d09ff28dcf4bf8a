/*
 * Recognises SSO results and hand-off tickets in links and command-line arguments. classify first
 * tries the input as a normalised URL: an SSO result URL on either scheme yields its query, and
 * otherwise any URL with a valid ticket parameter yields that ticket. Failing that, a "--handoff="
 * argument or a bare ticket is accepted. The two scheme tests differ: is_registered_scheme_link
 * needs a parseable URL of the registered scheme only, while names_our_scheme checks just the
 * prefix, for either scheme.
 */
#include "classify.h"

#include <algorithm>

#include "url.h"

namespace velmor::deeplink {
namespace {

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<std::string> sso_result_query(const Url& url) {
  bool our_scheme = url.scheme == kRegisteredScheme || url.scheme == kProductScheme;
  // All four conditions must hold; a URL on our scheme with another host or path moves on to the
  // ticket check.
  if (!our_scheme || !url.has_authority || url.host != "sso" || url.path != "/result") {
    return std::nullopt;
  }
  // An SSO URL with no query yields nullopt here and is therefore not taken as an SSO result.
  return url.query;
}

std::optional<std::string> ticket_parameter(const Url& url) {
  if (!url.query) return std::nullopt;
  // Any parsed URL, of any scheme, is searched for a ticket parameter.
  for (auto& [name, value] : query_pairs(*url.query)) {
    // A malformed ticket does not hide a valid one later in the query.
    if (name == "ticket" && is_ticket(value)) return value;
  }
  return std::nullopt;
}

}  // namespace

bool is_ticket(std::string_view text) {
  // Exactly 40 hexadecimal digits, in either case.
  return text.size() == kTicketLength && std::all_of(text.begin(), text.end(), is_hex);
}

std::optional<LinkValue> classify(std::string_view input) {
  if (auto url = parse_url(normalize_link(input))) {
    if (auto query = sso_result_query(*url)) return LinkValue{LinkKind::SsoResult, *query};
    if (auto ticket = ticket_parameter(*url)) return LinkValue{LinkKind::HandoffTicket, *ticket};
  }
  // Checked against the raw input, not the normalised link.
  if (input.starts_with(kHandoffPrefix) && is_ticket(input.substr(kHandoffPrefix.size()))) {
    return LinkValue{LinkKind::HandoffTicket, std::string(input.substr(kHandoffPrefix.size()))};
  }
  if (is_ticket(input)) return LinkValue{LinkKind::HandoffTicket, std::string(input)};
  return std::nullopt;
}

bool is_registered_scheme_link(std::string_view text) {
  auto url = parse_url(normalize_link(text));
  return url && url->scheme == kRegisteredScheme;
}

bool names_our_scheme(std::string_view text) {
  const auto starts_with_scheme = [text](std::string_view scheme) {
    // Example: "VELMOR-SUPPLY:x" matches, because letters are lower-cased one at a time and the
    // character right after the scheme must be ':'.
    if (text.size() <= scheme.size() || text[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      const char c = text[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    return true;
  };
  return starts_with_scheme(kRegisteredScheme) || starts_with_scheme(kProductScheme);
}

}  // namespace velmor::deeplink
