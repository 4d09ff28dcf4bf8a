// Test-only control interface under /__admin: reset, tickets, SSO outcomes, faults, notifications,
// token lifetime and release train. Reachable from loopback only and never cross-origin.
#include "app.h"
#include "http_util.h"
#include "routes.h"
#include "sessions.h"

namespace velmor::sandbox {

namespace {

// Falls back to company "demo" and user "admin" when the body omits them. An unknown company and
// an unknown user in a known company both end in the same 404. The reference points into
// app.accounts.
const User& pick_user(const App& app, const json& body) {
  const std::string company_name = optional_string(body, "company").value_or("demo");
  const std::string username = optional_string(body, "username").value_or("admin");
  const Company* company = app.accounts.company_by_name(company_name);
  const User* user = company ? app.accounts.user(company->id, username) : nullptr;
  if (!user) throw ApiError(404, "没有这个用户：" + company_name + "/" + username);
  return *user;
}

}  // namespace

// Every route goes through the admin lambda, so none can be registered here without Access::Admin;
// base is passed by value into each path before the lambda runs.
void add_admin_routes(App& app) {
  const std::string base = kAdminPrefix;
  // Every call of this interface is checked to come from this machine (Access::Admin).
  auto admin = [&app](const std::string& method, const std::string& path, Body body,
                      Handler handler) {
    route(app, method, path, Access::Admin, body, std::move(handler));
  };

  // The fault list is the same serialisation that GET /faults returns, placed beside the bound
  // base URL, the current token lifetime and the number of open streams.
  admin("GET", base + "/state", Body::None, [&app](Call&) -> Reply {
    json faults = json::array();
    for (const auto& rule : app.faults.list()) faults.push_back(fault_rule_to_json(rule));
    return json{{"baseUrl", app.base_url()},
                {"tokenTtl", app.tokenTtl.load()},
                {"openStreams", app.hub.open_streams()},
                {"faults", faults}};
  });

  admin("POST", base + "/reset", Body::None, [&app](Call&) -> Reply {
    app.reset();
    return json{{"ok", true}};
  });

  // ttlSeconds defaults to 300 and must lie within 1 to 86400. expiresAt is milliseconds derived
  // from the clock read here: ttl 300 at now_seconds() 1000 gives 1300000.
  admin("POST", base + "/handoff-tickets", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    const User& user = pick_user(app, body);
    const long long ttl = optional_integer(body, "ttlSeconds").value_or(300);
    if (ttl < 1 || ttl > 86400) throw ApiError(400, "ttlSeconds 必须在 1 到 86400 之间");
    const std::string ticket = mint_ticket(app, TicketKind::Handoff, user, ttl);
    return Reply(201, json{{"ticket", ticket},
                           {"userId", user.id},
                           {"orgId", user.orgId},
                           {"expiresAt", (now_seconds() + ttl) * 1000}});
  });

  // The lifetime is fixed at 300 seconds. The returned email is the seed's and may be empty.
  admin("POST", base + "/sso-tickets", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    const User& user = pick_user(app, body);
    const std::string ticket = mint_ticket(app, TicketKind::Sso, user, 300);
    return Reply(201, json{{"ticket", ticket}, {"email", user.email}});
  });

  // Each call queues one more override rather than replacing one. Missing fields become empty
  // strings, and an empty provider makes the override match whichever provider signs in next (see
  // take_sso_override).
  admin("POST", base + "/sso/next", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    SsoOverride next;
    next.provider = optional_string(body, "provider").value_or("");
    next.reason = optional_string(body, "reason").value_or("");
    next.email = optional_string(body, "email").value_or("");
    next.username = optional_string(body, "username").value_or("");
    app.set_sso_override(next);
    return json{{"ok", true}};
  });

  admin("GET", base + "/faults", Body::None, [&app](Call&) -> Reply {
    json out = json::array();
    for (const auto& rule : app.faults.list()) out.push_back(fault_rule_to_json(rule));
    return out;
  });

  // The id from faults.add replaces any id the body carried, so the reply shows the id the rule is
  // stored under.
  admin("POST", base + "/faults", Body::Object, [&app](Call& c) -> Reply {
    FaultRule rule = fault_rule_from_json(c.body);
    rule.id = app.faults.add(rule);
    return Reply(201, fault_rule_to_json(rule));
  });

  // Removes every rule at once; there is no per-id delete here.
  admin("DELETE", base + "/faults", Body::None, [&app](Call&) -> Reply {
    app.faults.clear();
    return Reply::none();
  });

  admin("POST", base + "/notifications", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    return Reply(201, push_notification(app, pick_user(app, body), body));
  });

  // The upper bound is 31 days (31 × 24 × 3600 = 2678400 seconds). A missing or non-integer value
  // fails the same way as one out of range. The value lasts until the next reset, which restores
  // options.tokenTtlSeconds.
  admin("PUT", base + "/token-ttl", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    auto seconds = optional_integer(body, "seconds");
    if (!seconds || *seconds < 1 || *seconds > 31LL * 24 * 3600) {
      throw ApiError(400, "seconds 必须在 1 到 2678400 之间");
    }
    app.tokenTtl = *seconds;
    return json{{"seconds", *seconds}};
  });

  // The channel defaults to "stable" and the train name to the channel. Only the type of
  // components is checked; its entries are passed on as given and echoed in the reply.
  admin("PUT", base + "/release-train", Body::Object, [&app](Call& c) -> Reply {
    const json& body = c.body;
    const std::string channel = optional_string(body, "channel").value_or("stable");
    if (!body.contains("components") || !body["components"].is_array()) {
      throw ApiError(400, "components 必须是列表");
    }
    json train{{"train", optional_string(body, "train").value_or(channel)},
               {"components", body["components"]}};
    set_release_train(app, channel, train);
    return train;
  });
}

}  // namespace velmor::sandbox
