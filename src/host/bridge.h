// The page-to-host bridge, free of any toolkit: the platform layer hands in each message the page
// posted (a JSON text) with the origin of the page that sent it, and a reply function; the bridge
// checks sender, command and arguments, runs the command on the right thread and answers exactly
// once, on the main thread, with an envelope {"ok":true,"value":...} or {"ok":false,"error":"..."}.
//
// The sender: the web view delivers messages from every frame of the page with the address of
// the main page, not of the frame that posted. So the host's script, which only the main page
// gets, signs each message with a key made for this window, and a message without it (posted
// from a frame inside the page) is refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/command_registry.h"
#include "host/event_hub.h"

namespace velmor::host {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void post_main(std::function<void()> task) = 0;
  virtual void post_worker(std::function<void()> task) = 0;
};

using Reply = std::function<void(const std::string& envelope)>;

std::string reply_envelope(const CommandResult& result);

// A fresh random key for the bridge of one window (32 hexadecimal digits).
std::string new_bridge_key();

// Events only the host announces ("deep-link://new-url", "sso-result", "launcher-handoff", the
// session watcher's two): one coming from the page would be a forgery, and the first of them
// would even reach the host's own link intake.
bool is_host_only_event(std::string_view event);

class Bridge {
 public:
  Bridge(const CommandRegistry& registry, EventHub& events, Executor& executor,
         std::string app_origin, std::string page_key);

  // Call on the main thread. Messages, each with "key": the page key:
  //   {"kind":"invoke","command":NAME,"args":OBJECT}
  //   {"kind":"emit","event":NAME,"payload":VALUE}   (not a host-only event)
  void handle(std::string_view sender_origin, std::string_view message, Reply reply);

 private:
  void invoke(const std::string& name, const nlohmann::json& args, Reply reply);

  const CommandRegistry& registry_;
  EventHub& events_;
  Executor& executor_;
  std::string app_origin_;
  std::string page_key_;
};

}  // namespace velmor::host
