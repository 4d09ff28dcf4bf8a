#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "activation_message.h"
#include "classify.h"
#include "new_url_payload.h"

namespace velmor::deeplink {

inline constexpr std::string_view kSsoResultEvent = "sso-result";
inline constexpr std::string_view kLauncherHandoffEvent = "launcher-handoff";

// What intake needs from the host. Calls may arrive on any thread that calls into
// DeepLinkIntake; intake never holds its own lock while calling out.
class IntakeSink {
 public:
  virtual ~IntakeSink() = default;
  virtual void push_sso_result(std::string query) = 0;
  virtual void push_handoff_ticket(std::string ticket) = 0;
  // The links the host reports as current to the page (at most one).
  virtual void set_current_links(std::vector<std::string> links) = 0;
  // Emits a host event to every listener, host-side ones included: intake's own listener of
  // "deep-link://new-url" (on_new_url_event) is reached this way. Failures are the host's to
  // swallow.
  virtual void emit(std::string_view event, std::string json_payload) = 0;
  // Shows, unminimizes and focuses the main window if it exists. The token (possibly empty)
  // is the desktop's activation token of the start that asked for it.
  virtual void raise_main_window(std::string_view activation_token) = 0;
  // A line for the program's log: what intake refused and why.
  virtual void log(std::string message) = 0;
};

// Recognises SSO results and hand-off tickets among links and arguments, queues them for a page
// that is not listening yet and announces them to one that is. Links are taken as a lenient URL
// parser reads them (spaces and non-ASCII text percent-encoded); a link of our schemes that is
// still no URL is logged, without its query.
class DeepLinkIntake {
 public:
  explicit DeepLinkIntake(IntakeSink& sink) : sink_(sink) {}

  // During start-up, before the page loads: records the start link as the current link and
  // queues what the command line carries, announcing nothing (the page takes the queues when it
  // starts).
  void start(const std::vector<std::string>& arguments);

  // A link delivered while running (the desktop's link delivery or a navigation of the web view
  // to the registered scheme): recorded as current and emitted as "deep-link://new-url".
  void open_link(const std::string& url);

  // The host subscribes this to "deep-link://new-url": classifies and announces every URL of the
  // payload. An invalid payload is ignored.
  void on_new_url_event(std::string_view payload);

  // A second start forwarded its arguments: the start link goes the way of open_link, then
  // every argument is classified and announced on its own, then the window is raised with the
  // second start's activation token whether or not anything matched.
  void on_second_start(const Activation& activation);

 private:
  enum class Raise { Yes, No };

  void handle(const LinkValue& value, bool announce, Raise raise);
  void record_and_emit(const std::string& url);
  // Logs an argument or link that names our scheme but is no URL.
  void note_if_refused(std::string_view argument);
  static bool is_start_link(const std::vector<std::string>& arguments);

  IntakeSink& sink_;
};

}  // namespace velmor::deeplink
