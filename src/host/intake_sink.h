// Connects deep-link intake to the host: its queues and current links, the event hub and the main
// window.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "deeplink/intake.h"
#include "host/event_hub.h"
#include "host/host_state.h"

namespace velmor::host {

class HostIntakeSink : public deeplink::IntakeSink {
 public:
  // `raise` shows, unminimizes and focuses the main window when it exists; it is called on the
  // thread that called into intake (the host calls intake on the main thread only).
  using Raise = std::function<void(std::string_view activation_token)>;

  using Log = std::function<void(const std::string& line)>;

  HostIntakeSink(HostState& state, EventHub& events, Raise raise, Log log = {})
      : state_(state), events_(events), raise_(std::move(raise)), log_(std::move(log)) {}

  void push_sso_result(std::string query) override;
  void push_handoff_ticket(std::string ticket) override;
  void set_current_links(std::vector<std::string> links) override;
  void emit(std::string_view event, std::string json_payload) override;
  void raise_main_window(std::string_view activation_token) override;
  void log(std::string message) override;

 private:
  HostState& state_;
  EventHub& events_;
  Raise raise_;
  Log log_;
};

// Subscribes intake to "deep-link://new-url" (emitted by intake itself, or by the page).
std::uint64_t listen_for_new_urls(EventHub& events, deeplink::DeepLinkIntake& intake);

}  // namespace velmor::host
