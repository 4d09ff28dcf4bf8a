#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::deeplink {

// The scheme registered with the desktop; links of it reach the program as its argument.
inline constexpr std::string_view kRegisteredScheme = "velmor-supply";
// Older links name the product instead of the registered scheme; SSO results on it are still
// recognised so that nothing built against it breaks.
inline constexpr std::string_view kProductScheme = "velmor-vezade";

inline constexpr std::string_view kHandoffPrefix = "--handoff=";
inline constexpr std::size_t kTicketLength = 40;

enum class LinkKind { SsoResult, HandoffTicket };

struct LinkValue {
  LinkKind kind;
  // SSO result: the query without "?", still URL-encoded, possibly empty.
  // Hand-off ticket: the 40 hexadecimal characters, case kept.
  std::string value;

  bool operator==(const LinkValue&) const = default;
};

// Recognises one link or command-line argument. A link is read as a lenient URL parser reads it
// (see normalize_link), so an SSO result's query comes back percent-encoded where the link had
// spaces or non-ASCII text. The SSO form is tried first; anything that is neither an SSO result
// nor a hand-off ticket answers nullopt.
std::optional<LinkValue> classify(std::string_view input);

bool is_ticket(std::string_view text);

// True when the text parses (leniently) as a URL of the registered scheme (what the desktop
// delivers).
bool is_registered_scheme_link(std::string_view text);

// True when the text starts with one of our schemes, in any case: a link meant for this program,
// whether or not it parses.
bool names_our_scheme(std::string_view text);

}  // namespace velmor::deeplink
