#include "host/intake_sink.h"

namespace velmor::host {

void HostIntakeSink::push_sso_result(std::string query) {
  state_.pending_sso_results.push(std::move(query));
}

void HostIntakeSink::push_handoff_ticket(std::string ticket) {
  state_.pending_handoff_tickets.push(std::move(ticket));
}

void HostIntakeSink::set_current_links(std::vector<std::string> links) {
  state_.current_links.set(std::move(links));
}

void HostIntakeSink::emit(std::string_view event, std::string json_payload) {
  // A refused event is dropped: the queues still hold the value for the page's next take.
  events_.emit_json(event, json_payload);
}

void HostIntakeSink::raise_main_window(std::string_view activation_token) {
  if (raise_) raise_(activation_token);
}

void HostIntakeSink::log(std::string message) {
  if (log_) log_(message);
}

std::uint64_t listen_for_new_urls(EventHub& events, deeplink::DeepLinkIntake& intake) {
  return events.listen(std::string(deeplink::kNewUrlEvent),
                       [&intake](const nlohmann::json& payload) {
                         // Intake parses the text itself and ignores anything but a string list.
                         intake.on_new_url_event(payload.dump());
                       });
}

}  // namespace velmor::host
