#include "intake.h"

#include "new_url_payload.h"
#include "url.h"

namespace velmor::deeplink {
namespace {

// What the log may show of a link: never its query or fragment (an SSO code or a ticket), and at
// most a line's worth of the rest.
std::string loggable(std::string_view link) {
  constexpr std::size_t kShown = 80;
  const std::string_view shown = link.substr(0, link.find_first_of("?#"));
  std::string out;
  for (char c : shown.substr(0, kShown)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out.push_back(c);
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xf]);
    }
  }
  if (shown.size() > kShown) out += "...";
  return out + " (" + std::to_string(link.size()) + " bytes)";
}

}  // namespace

void DeepLinkIntake::note_if_refused(std::string_view argument) {
  if (names_our_scheme(argument) && !parse_url(normalize_link(argument))) {
    sink_.log("ignored a link that is not a valid URL: " + loggable(argument));
  }
}

bool DeepLinkIntake::is_start_link(const std::vector<std::string>& arguments) {
  return arguments.size() == 2 && is_registered_scheme_link(arguments[1]);
}

void DeepLinkIntake::handle(const LinkValue& value, bool announce, Raise raise) {
  bool sso = value.kind == LinkKind::SsoResult;
  if (!value.value.empty()) {
    if (sso) {
      sink_.push_sso_result(value.value);
    } else {
      sink_.push_handoff_ticket(value.value);
    }
  }
  // An empty SSO query is still announced: the page shows the failed sign-in.
  if (announce) sink_.emit(sso ? kSsoResultEvent : kLauncherHandoffEvent, json_string(value.value));
  if (raise == Raise::Yes) sink_.raise_main_window({});
}

void DeepLinkIntake::start(const std::vector<std::string>& arguments) {
  bool has_start_link = is_start_link(arguments);
  if (has_start_link) {
    sink_.set_current_links({normalize_link(arguments[1])});
    if (auto value = classify(arguments[1])) handle(*value, /*announce=*/false, Raise::Yes);
  }
  // A launcher may start us with a ticket argument rather than a link; it must not be lost just
  // because no instance was running yet.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (has_start_link && i == 1) continue;
    auto value = classify(arguments[i]);
    if (value && value->kind == LinkKind::HandoffTicket) {
      handle(*value, /*announce=*/false, Raise::Yes);
    } else if (!value) {
      note_if_refused(arguments[i]);
    }
  }
}

void DeepLinkIntake::record_and_emit(const std::string& url) {
  const std::string link = normalize_link(url);
  sink_.set_current_links({link});
  sink_.emit(kNewUrlEvent, new_url_payload({link}));
}

void DeepLinkIntake::open_link(const std::string& url) {
  if (is_registered_scheme_link(url)) {
    record_and_emit(url);
  } else {
    note_if_refused(url);
  }
}

void DeepLinkIntake::on_new_url_event(std::string_view payload) {
  auto urls = parse_new_url_payload(payload);
  if (!urls) return;
  for (const auto& url : *urls) {
    if (auto value = classify(url)) handle(*value, /*announce=*/true, Raise::Yes);
  }
}

void DeepLinkIntake::on_second_start(const Activation& activation) {
  const auto& arguments = activation.arguments;
  if (is_start_link(arguments)) record_and_emit(arguments[1]);
  // Arguments are looked at on their own as well, so a start link is queued and announced twice
  // (once more through the listener of "deep-link://new-url").
  for (const auto& argument : arguments) {
    if (auto value = classify(argument)) {
      handle(*value, /*announce=*/true, Raise::No);
    } else {
      note_if_refused(argument);
    }
  }
  // Raised last and with the token: desktops let a window take focus only with a fresh one.
  sink_.raise_main_window(activation.activation_token);
}

}  // namespace velmor::deeplink
