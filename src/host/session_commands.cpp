/*
 * Registers the session store and the two pending-link queues as host commands. Store results are
 * turned into host results, with a rejection becoming the error text. Reads and queue takes run on
 * the main thread, while writes and clears go to the worker. Handlers hold the queues by
 * reference, so the HostState must outlive the registry.
 */
#include "host/session_commands.h"

#include "commands.h"

namespace velmor::host {

namespace {

// A rejection wins over any answer; otherwise the answer becomes the success value.
CommandResult from_session(session::CommandResult result) {
  if (result.rejection) return CommandResult::failure(std::move(*result.rejection));
  return CommandResult::success(std::move(result.answer));
}

Command take_command(std::string name, PendingQueue& queue) {
  // The schema is empty and take() swaps the list out under its lock, so two calls never return
  // the same item. An empty queue answers [].
  return {std::move(name), {}, RunOn::MainThread, [&queue](const nlohmann::json&) {
            return CommandResult::success(queue.take());
          }};
}

}  // namespace

const ArgSchema& write_session_credential_schema() {
  // Built once, on the first call, as a function-local static. Entries without false are required.
  // expectedSession is an optional object whose fields are each optional.
  static const ArgSchema schema = {
      {"accessToken", ArgType::String},
      {"refreshToken", ArgType::String},
      {"idToken", ArgType::String, false},
      {"expiresAt", ArgType::Integer},
      {"orgId", ArgType::String, false},
      {"userKey", ArgType::String, false},
      {"scopes", ArgType::StringList},
      {"updatedBy", ArgType::String},
      {"expectedSession",
       ArgType::Object,
       false,
       {{"accessToken", ArgType::String, false},
        {"refreshToken", ArgType::String, false},
        {"userKey", ArgType::String, false},
        {"updatedAt", ArgType::Integer, false}}},
  };
  return schema;
}

void register_session_commands(CommandRegistry& registry, HostState& state) {
  // A read never waits for the lock, so it stays on the main thread.
  registry.add({"read_session_credential", {}, RunOn::MainThread, [](const nlohmann::json&) {
                  // Answers whatever the store returns, null included, as a success.
                  return CommandResult::success(session::read_session_credential());
                }});
  // Writes and clears may wait up to 5 s for the session lock.
  registry.add({"write_session_credential", write_session_credential_schema(), RunOn::Worker,
                [](const nlohmann::json& args) {
                  return from_session(session::write_session_credential(args));
                }});
  registry.add({"clear_session_credential", {}, RunOn::Worker, [](const nlohmann::json&) {
                  return from_session(session::clear_session_credential());
                }});
  registry.add(take_command("take_pending_sso_results", state.pending_sso_results));
  registry.add(take_command("take_pending_launcher_handoffs", state.pending_handoff_tickets));
}

}  // namespace velmor::host
