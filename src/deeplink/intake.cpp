#include "intake.h"

#include "new_url_payload.h"

namespace velmor::deeplink {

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
  {
    std::lock_guard lock(mutex_);
    current_links_.clear();
    if (has_start_link) current_links_.push_back(arguments[1]);
  }
  if (has_start_link) {
    if (auto value = classify(arguments[1])) handle(*value, /*announce=*/false, Raise::Yes);
  }
  // A launcher may start us with a ticket argument rather than a link; it must not be lost just
  // because no instance was running yet.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (has_start_link && i == 1) continue;
    auto value = classify(arguments[i]);
    if (value && value->kind == LinkKind::HandoffTicket) {
      handle(*value, /*announce=*/false, Raise::Yes);
    }
  }
}

std::vector<std::string> DeepLinkIntake::current_links() const {
  std::lock_guard lock(mutex_);
  return current_links_;
}

void DeepLinkIntake::announce_new_url(const std::string& url, Raise raise) {
  {
    std::lock_guard lock(mutex_);
    current_links_.assign(1, url);
  }
  std::string payload = new_url_payload({url});
  sink_.emit(kNewUrlEvent, payload);
  // The host's own listener of the event: the host bridge only delivers events to the page.
  dispatch_new_url(payload, raise);
}

void DeepLinkIntake::open_link(const std::string& url) {
  if (!is_registered_scheme_link(url)) return;
  announce_new_url(url, Raise::Yes);
}

void DeepLinkIntake::on_new_url_event(std::string_view payload) {
  dispatch_new_url(payload, Raise::Yes);
}

void DeepLinkIntake::dispatch_new_url(std::string_view payload, Raise raise) {
  auto urls = parse_new_url_payload(payload);
  if (!urls) return;
  for (const auto& url : *urls) {
    if (auto value = classify(url)) handle(*value, /*announce=*/true, raise);
  }
}

void DeepLinkIntake::on_second_start(const Activation& activation) {
  const auto& arguments = activation.arguments;
  if (is_start_link(arguments)) announce_new_url(arguments[1], Raise::No);
  // Arguments are looked at on their own as well, so a start link is queued and announced twice.
  for (const auto& argument : arguments) {
    if (auto value = classify(argument)) handle(*value, /*announce=*/true, Raise::No);
  }
  // One raise carrying the token: desktops honour an activation token only once.
  sink_.raise_main_window(activation.activation_token);
}

}  // namespace velmor::deeplink
