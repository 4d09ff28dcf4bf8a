/*
 * Carries page messages to host commands and events. handle checks the sender origin, then the
 * message shape, then the page key, and only then dispatches to invoke or emit. Each path ends in
 * a single call to reply with an envelope from reply_envelope. Commands marked for the main thread
 * run inline. Others are copied onto the worker, and their envelope is posted back to the main
 * thread before reply is called. run_guarded converts handler exceptions into failure results so
 * nothing escapes the bridge.
 */
#include "host/bridge.h"

#include <exception>
#include <memory>
#include <random>

#include "deeplink/intake.h"
#include "watcher.h"

namespace velmor::host {

std::string reply_envelope(const CommandResult& result) {
  nlohmann::json envelope = result.ok ? nlohmann::json{{"ok", true}, {"value", result.value}}
                                      : nlohmann::json{{"ok", false}, {"error", result.error}};
  // The replace handler keeps invalid UTF-8 in a value or error text from making dump throw.
  return envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string new_bridge_key() {
  // Each of the four draws yields eight hex digits, lowest nibble first, for 32 digits in all.
  std::random_device random;
  std::string key;
  constexpr char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t word = random();
    for (int shift = 0; shift < 32; shift += 4) key.push_back(kHex[(word >> shift) & 0xf]);
  }
  return key;
}

bool is_host_only_event(std::string_view event) {
  return event == deeplink::kNewUrlEvent || event == deeplink::kSsoResultEvent ||
         event == deeplink::kLauncherHandoffEvent || event == session::kSessionChangedEvent ||
         event == session::kIdentityChangedEvent;
}

Bridge::Bridge(const CommandRegistry& registry, EventHub& events, Executor& executor,
               std::string app_origin, std::string page_key)
    : registry_(registry),
      events_(events),
      executor_(executor),
      app_origin_(std::move(app_origin)),
      page_key_(std::move(page_key)) {}

namespace {

CommandResult run_guarded(const Command& command, const nlohmann::json& args) {
  // Nothing is thrown across the bridge: an escaping exception becomes the rejection text.
  try {
    // A missing "args" reaches the handler as an empty object, not as null.
    return command.handler(args.is_null() ? nlohmann::json::object() : args);
  } catch (const std::exception& error) {
    return CommandResult::failure(error.what());
  } catch (...) {
    // Exceptions not derived from std::exception carry no text, so the command name is reported
    // instead.
    return CommandResult::failure("command " + command.name + " failed");
  }
}

}  // namespace

void Bridge::handle(std::string_view sender_origin, std::string_view message, Reply reply) {
  // The origin is compared exactly, and before any parsing, so text from another origin is never
  // parsed.
  if (sender_origin != app_origin_) {
    reply(reply_envelope(CommandResult::failure("messages from " + std::string(sender_origin) +
                                                " are not accepted")));
    return;
  }
  // With exceptions off, invalid JSON yields a discarded value. That value is not an object, so it
  // takes the malformed reply.
  nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("kind") || !parsed["kind"].is_string()) {
    reply(reply_envelope(CommandResult::failure("malformed host message")));
    return;
  }
  const auto key = parsed.find("key");
  // An empty page key refuses every message. A non-string "key" never equals the string, so it is
  // refused too.
  if (page_key_.empty() || key == parsed.end() || *key != page_key_) {
    reply(reply_envelope(
        CommandResult::failure("messages from frames inside the page are not accepted")));
    return;
  }
  const std::string kind = parsed["kind"];
  // An invoke without a string "command" falls through to the final malformed reply.
  if (kind == "invoke" && parsed.contains("command") && parsed["command"].is_string()) {
    invoke(parsed["command"].get<std::string>(), parsed.value("args", nlohmann::json()),
           std::move(reply));
    return;
  }
  if (kind == "emit" && parsed.contains("event") && parsed["event"].is_string()) {
    const std::string event = parsed["event"];
    if (is_host_only_event(event)) {
      reply(reply_envelope(CommandResult::failure("the page may not emit " + event)));
      return;
    }
    // The payload is null when absent. A false return from emit is reported as an invalid event
    // name.
    bool delivered = events_.emit(event, parsed.value("payload", nlohmann::json()));
    reply(reply_envelope(delivered ? CommandResult::success()
                                   : CommandResult::failure("invalid event name " + event)));
    return;
  }
  reply(reply_envelope(CommandResult::failure("malformed host message")));
}

void Bridge::invoke(const std::string& name, const nlohmann::json& args, Reply reply) {
  const Command* command = registry_.find(name);
  if (command == nullptr) {
    reply(reply_envelope(CommandResult::failure(command_not_found(name))));
    return;
  }
  if (auto error = validate_args(name, command->args, args)) {
    reply(reply_envelope(CommandResult::failure(*error)));
    return;
  }
  // Main-thread commands reply before handle returns.
  if (command->run_on == RunOn::MainThread) {
    reply(reply_envelope(run_guarded(*command, args)));
    return;
  }
  // The registry is fixed once the event loop runs; copying the command keeps the worker
  // independent of it anyway.
  auto job = std::make_shared<Command>(*command);
  // The job captures this to reach executor_, so the bridge must outlive any job still queued.
  executor_.post_worker([this, job, args, reply = std::move(reply)]() mutable {
    std::string envelope = reply_envelope(run_guarded(*job, args));
    // The envelope is built on the worker, but reply is only called from a main-thread task.
    executor_.post_main(
        [reply = std::move(reply), envelope = std::move(envelope)] { reply(envelope); });
  });
}

}  // namespace velmor::host
