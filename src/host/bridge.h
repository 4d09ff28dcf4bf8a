// The page-to-host bridge, free of any toolkit: the platform layer hands in each message the page
// posted (a JSON text) with the origin of the page that sent it, and a reply function; the bridge
// checks origin, command and arguments, runs the command on the right thread and answers exactly
// once, on the main thread, with an envelope {"ok":true,"value":...} or {"ok":false,"error":"..."}.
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

class Bridge {
 public:
  Bridge(const CommandRegistry& registry, EventHub& events, Executor& executor,
         std::string app_origin);

  // Call on the main thread. Messages:
  //   {"kind":"invoke","command":NAME,"args":OBJECT}
  //   {"kind":"emit","event":NAME,"payload":VALUE}
  void handle(std::string_view sender_origin, std::string_view message, Reply reply);

 private:
  void invoke(const std::string& name, const nlohmann::json& args, Reply reply);

  const CommandRegistry& registry_;
  EventHub& events_;
  Executor& executor_;
  std::string app_origin_;
};

}  // namespace velmor::host
