/*
 * Issues and rotates sign-in tokens and one-time tickets, storing only SHA-256 digests of their
 * secrets. issue_tokens signs an access token and an identity token, and stores a refresh record
 * keyed by the digest under scope "auth". refresh_tokens marks that record revoked and issues a
 * new set with the same sid, which lets revoke_session end every rotated token of a sign-in at
 * once. Tickets live in a scope per kind and are consumed by deleting their record.
 */
#include "sessions.h"

#include "app.h"

namespace velmor::sandbox {

namespace {

constexpr const char* kRefreshCollection = "_refresh_tokens";
constexpr const char* kTicketCollection = "_tickets";

// Separate scopes keep an SSO ticket from being redeemed as a hand-off ticket, and the reverse.
const char* ticket_scope(TicketKind kind) { return kind == TicketKind::Sso ? "sso" : "handoff"; }

}  // namespace

json issue_tokens(App& app, const User& user, const std::string& session_id) {
  const Company* company = app.accounts.company(user.orgId);
  // A refresh passes the old sid so the new tokens stay in the same session; a fresh sign-in draws
  // a new one.
  const std::string sid = session_id.empty() ? random_hex(12) : session_id;
  const long long now = now_seconds();
  const long long ttl = app.tokenTtl.load();
  json scopes = user.scopes;
  json access{{"sub", user.id},
              {"org_id", user.orgId},
              {"scopes", scopes},
              {"scope", ""},
              {"sid", sid},
              {"iat", now},
              {"exp", now + ttl},
              {"token_use", "access"},
              {"name", user.displayName},
              {"username", user.username},
              {"iss", app.base_url()}};
  std::string scope_text;
  // Space-joins the scopes: ["a","b"] becomes "a b".
  for (const auto& s : user.scopes) scope_text += (scope_text.empty() ? "" : " ") + s;
  access["scope"] = scope_text;
  json orgs = json::array();
  // orgs stays an empty array, and company an empty string, when the user's organisation is
  // unknown.
  if (company) orgs.push_back({{"id", company->id}, {"name", company->displayName}});
  json identity{{"sub", user.id},
                {"name", user.displayName},
                {"preferred_username", user.username},
                {"email", user.email},
                {"org_id", user.orgId},
                {"orgs", orgs},
                {"company", company ? company->name : ""},
                {"iat", now},
                {"exp", now + ttl},
                {"token_use", "id"},
                {"aud", "vezade"},
                {"iss", app.base_url()}};
  const std::string refresh = random_hex(32);
  app.store.insert(kRefreshCollection, "auth", sha256_hex(refresh), "",
                   json{{"userId", user.id},
                        {"orgId", user.orgId},
                        {"sid", sid},
                        {"expiresAt", now + kRefreshTtlSeconds},
                        {"revoked", false}},
                   "digest");
  return json{{"access_token", app.signer.sign(access)},
              {"refresh_token", refresh},
              {"id_token", app.signer.sign(identity)},
              {"token_type", "Bearer"},
              {"expires_in", ttl},
              {"expires_at", (now + ttl) * 1000},
              {"org_id", user.orgId},
              {"scopes", scopes}};
}

json refresh_tokens(App& app, const std::string& refresh_token, const std::string& org_id) {
  if (refresh_token.empty()) throw ApiError(401, "缺少续期令牌，请重新登录");
  const std::string digest = sha256_hex(refresh_token);
  json record;
  // Rotation happens under the store's write lock, so two uses of one token can't both win.
  auto used = app.store.update(kRefreshCollection, "auth", digest, [&](json& doc) {
    // A record without revoked counts as revoked, and one without expiresAt counts as expired.
    if (doc.value("revoked", true) || doc.value("expiresAt", 0LL) <= now_seconds()) {
      throw ApiError(401, "续期令牌无效或已失效，请重新登录");
    }
    doc["revoked"] = true;
    record = doc;
  });
  // An unknown digest leaves used empty and gets the same 401 as a spent token.
  if (!used) throw ApiError(401, "续期令牌无效或已失效，请重新登录");
  const User* user = app.accounts.user_by_id(record.value("userId", ""));
  // These account and company checks come after the record was marked revoked, so a refused
  // refresh has already spent its token.
  if (!user || user->status != "active") throw ApiError(401, "账号不可用，请重新登录");
  if (!org_id.empty() && org_id != user->orgId) throw ApiError(403, "无权访问该企业");
  const Company* company = app.accounts.company(user->orgId);
  if (!company || !company->enabled) throw ApiError(403, "企业账号已停用,请联系商务恢复");
  return issue_tokens(app, *user, record.value("sid", ""));
}

void revoke_session(App& app, const std::string& sid) {
  if (sid.empty()) return;
  app.store.remove_if(kRefreshCollection, "auth",
                      [&](const json& doc) { return doc.value("sid", "") == sid; });
}

void revoke_refresh_token(App& app, const std::string& refresh_token) {
  if (refresh_token.empty()) return;
  // The lookup only finds the sid; a revoked or expired record still ends its whole session.
  auto doc = app.store.get(kRefreshCollection, "auth", sha256_hex(refresh_token));
  if (doc) revoke_session(app, doc->value("sid", ""));
}

std::string mint_ticket(App& app, TicketKind kind, const User& user, long long ttl_seconds) {
  const std::string ticket = kind == TicketKind::Sso ? "sso_" + random_hex(16) : random_hex(20);
  app.store.insert(
      kTicketCollection, ticket_scope(kind), sha256_hex(ticket), "",
      json{{"userId", user.id}, {"email", user.email}, {"expiresAt", now_seconds() + ttl_seconds}},
      "digest");
  return ticket;
}

std::optional<TicketGrant> redeem_ticket(App& app, TicketKind kind, const std::string& ticket) {
  const std::string digest = sha256_hex(ticket);
  auto doc = app.store.get(kTicketCollection, ticket_scope(kind), digest);
  // Removing is the single point of truth for "once": only one caller gets true.
  if (!doc || !app.store.remove(kTicketCollection, ticket_scope(kind), digest)) return std::nullopt;
  // An expired ticket has already been removed above, so it cannot be redeemed later either.
  if (doc->value("expiresAt", 0LL) <= now_seconds()) return std::nullopt;
  return TicketGrant{doc->value("userId", ""), doc->value("email", "")};
}

}  // namespace velmor::sandbox
