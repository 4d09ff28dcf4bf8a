// The session store and the two pending-link queues as host commands:
//
//   read_session_credential         {}                      -> SessionCredential or null
//   write_session_credential        see session/commands.h  -> null, or the store's error text
//   clear_session_credential        {}                      -> null, or the store's error text
//   take_pending_sso_results        {}                      -> list of strings (queue emptied)
//   take_pending_launcher_handoffs  {}                      -> list of strings (queue emptied)
#pragma once

#include "host/command_registry.h"
#include "host/host_state.h"

namespace velmor::host {

// The argument shape of write_session_credential, checked by the bridge before the store runs.
const ArgSchema& write_session_credential_schema();

void register_session_commands(CommandRegistry& registry, HostState& state);

}  // namespace velmor::host
