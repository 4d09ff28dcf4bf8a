// What the page gets from the host besides assets: the content-security policy of every served page
// and the script that defines window.__VELMOR_HOST__ before any page script runs.
#pragma once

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
};

// window.__VELMOR_HOST__:
//   invoke(command, args?) -> Promise: the command's answer, or a rejection with the host's text
//   listen(event, handler) -> unlisten(); handler receives the payload
//   emit(event, payload?)  -> Promise<void>: delivered to host listeners and to the page's own
//   version, identifier, productName, appOrigin, serviceOrigin (read-only)
std::string host_api_script(const HostApiConfig& config);

// Reports the first frame painted after the interface mounted into #root with nothing in it marked
// aria-busy (or, for a page without #root, the first frame) to the named message handler, with the
// page's clock at that point; used by the start-up benchmark only.
std::string startup_probe_script(std::string_view message_handler);

}  // namespace velmor::host
