// What the page gets from the host besides assets: the content-security policy of every served page
// and the script that defines window.__VELMOR_HOST__ before any page script runs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmor::host {

// Scripts only from the app origin (no eval), requests only to the app and service origins,
// pictures also from https:, styles inline too (the component kit injects style elements).
std::string content_security_policy(std::string_view app_origin, std::string_view service_origin);

struct HostApiConfig {
  std::string_view message_handler;  // window.webkit.messageHandlers.<name>
  std::string_view version;
  std::string_view identifier;
  std::string_view product_name;
  std::string_view app_origin;
  std::string_view service_origin;
  // What the host holds as the page loads (see page_start_state), as a JSON object.
  std::string_view start_state = "null";
  // Signs every message to the host (see Bridge); kept out of the page's reach.
  std::string_view bridge_key;
};

// window.__VELMOR_HOST__:
//   invoke(command, args?) -> Promise: the command's answer, or a rejection with the host's text
//   listen(event, handler) -> unlisten(); handler receives the payload
//   emit(event, payload?)  -> Promise<void>: delivered to host listeners and to the page's own
//   version, identifier, productName, appOrigin, serviceOrigin, startState (read-only)
// The script is made anew for every page load, so startState tells what the host holds then.
std::string host_api_script(const HostApiConfig& config);

// What the page's start script needs to know before it can draw sign-in as its first screen:
// {"session": the shared session store holds a session that is not signed out,
//  "signInLinks": SSO results or launcher hand-offs wait for the page}.
// `credential` is what read_session_credential answers (null when there is none).
nlohmann::json page_start_state(const nlohmann::json& credential, bool sign_in_links);

// Reports to the named message handler, with the page's clock, "<milestone> page-ms=…" after the
// frame that first shows each of: "first-paint" (something in #root not marked aria-busy; for a
// page without #root, its body), "start-screen" (the sign-in form the page draws before its script
// has run), "sign-in" (the interface's own sign-in form, which takes typing and Enter) and
// "figures" (the dashboard's figures). Used by the start-up benchmark only.
std::string startup_probe_script(std::string_view message_handler);

}  // namespace velmor::host
