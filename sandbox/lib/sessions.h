#pragma once
// Sign-in sessions: access/identity tokens, rotating refresh tokens and one-time tickets. Secrets
// are kept only as SHA-256 digests in the store.
#include <optional>
#include <string>

#include "accounts.h"
#include "json_util.h"

namespace velmor::sandbox {

class App;

inline constexpr const char* kProductScope = "launcher:vezade:read";
inline constexpr long long kRefreshTtlSeconds = 30LL * 24 * 3600;

// The token answer of every sign-in call: access_token, refresh_token, id_token, token_type,
// expires_in, expires_at (epoch ms), org_id, scopes. `sid` groups the tokens of one sign-in.
json issue_tokens(App& app, const User& user, const std::string& sid = {});

// Rotates a refresh token (the old one stops working). Throws ApiError 401 / 403.
json refresh_tokens(App& app, const std::string& refresh_token, const std::string& org_id);

// Ends a sign-in: every refresh token of the session stops working.
void revoke_session(App& app, const std::string& sid);
void revoke_refresh_token(App& app, const std::string& refresh_token);

enum class TicketKind { Sso, Handoff };
struct TicketGrant {
  std::string userId;
  std::string email;
};

// SSO tickets are "sso_" + 32 hex characters; hand-off tickets are 40 hex characters, the form the
// desktop host recognises in links and arguments.
std::string mint_ticket(App& app, TicketKind kind, const User& user, long long ttl_seconds);
// Redeems a ticket once; nullopt for unknown, used or expired tickets.
std::optional<TicketGrant> redeem_ticket(App& app, TicketKind kind, const std::string& ticket);

}  // namespace velmor::sandbox
