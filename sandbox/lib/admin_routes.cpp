// Test-only control interface under /__admin: reset, tickets, SSO outcomes, faults, notifications,
// token lifetime and release train. Reachable from loopback only and never cross-origin.
#include "app.h"
#include "http_util.h"
#include "sessions.h"

namespace velmor::sandbox {

namespace {

void require_local(const App& app, const httplib::Request& req) {
  const std::string& addr = req.remote_addr;
  const bool loopback = addr == "127.0.0.1" || addr == "::1" || addr == "::ffff:127.0.0.1";
  // The Host check stops DNS-rebinding pages; the Origin check stops other sites' pages.
  const std::string host = req.get_header_value("Host");
  const std::string port = app.base_url().substr(app.base_url().rfind(':') + 1);
  const bool host_ok = host == "127.0.0.1:" + port || host == "localhost:" + port;
  const std::string origin = req.get_header_value("Origin");
  const bool origin_ok =
      origin.empty() || origin == app.base_url() || origin == "http://localhost:" + port;
  if (!loopback || !host_ok || !origin_ok) throw ApiError(403, "管理接口仅限本机测试使用");
}

const User& pick_user(const App& app, const json& body) {
  const std::string company_name = optional_string(body, "company").value_or("demo");
  const std::string username = optional_string(body, "username").value_or("admin");
  const Company* company = app.accounts.company_by_name(company_name);
  const User* user = company ? app.accounts.user(company->id, username) : nullptr;
  if (!user) throw ApiError(404, "没有这个用户：" + company_name + "/" + username);
  return *user;
}

}  // namespace

void add_admin_routes(App& app) {
  const std::string base = kAdminPrefix;
  auto route = [&app](const std::string& method, const std::string& path,
                      std::function<void(RequestContext&)> handler) {
    app.router.add(method, path, [&app, handler](RequestContext& ctx) {
      require_local(app, ctx.req);
      handler(ctx);
    });
  };

  route("GET", base + "/state", [&app](RequestContext& ctx) {
    json faults = json::array();
    for (const auto& rule : app.faults.list()) faults.push_back(fault_rule_to_json(rule));
    send_json(ctx.res, 200,
              json{{"baseUrl", app.base_url()},
                   {"tokenTtl", app.tokenTtl.load()},
                   {"openStreams", app.hub.open_streams()},
                   {"faults", faults}});
  });

  route("POST", base + "/reset", [&app](RequestContext& ctx) {
    app.reset();
    send_json(ctx.res, 200, json{{"ok", true}});
  });

  route("POST", base + "/handoff-tickets", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    const User& user = pick_user(app, body);
    const long long ttl = optional_integer(body, "ttlSeconds").value_or(300);
    if (ttl < 1 || ttl > 86400) throw ApiError(400, "ttlSeconds 必须在 1 到 86400 之间");
    const std::string ticket = mint_ticket(app, TicketKind::Handoff, user, ttl);
    send_json(ctx.res, 201,
              json{{"ticket", ticket},
                   {"userId", user.id},
                   {"orgId", user.orgId},
                   {"expiresAt", (now_seconds() + ttl) * 1000}});
  });

  route("POST", base + "/sso-tickets", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    const User& user = pick_user(app, body);
    const std::string ticket = mint_ticket(app, TicketKind::Sso, user, 300);
    send_json(ctx.res, 201, json{{"ticket", ticket}, {"email", user.email}});
  });

  route("POST", base + "/sso/next", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    SsoOverride next;
    next.provider = optional_string(body, "provider").value_or("");
    next.reason = optional_string(body, "reason").value_or("");
    next.email = optional_string(body, "email").value_or("");
    next.username = optional_string(body, "username").value_or("");
    app.set_sso_override(next);
    send_json(ctx.res, 200, json{{"ok", true}});
  });

  route("GET", base + "/faults", [&app](RequestContext& ctx) {
    json out = json::array();
    for (const auto& rule : app.faults.list()) out.push_back(fault_rule_to_json(rule));
    send_json(ctx.res, 200, out);
  });

  route("POST", base + "/faults", [&app](RequestContext& ctx) {
    FaultRule rule = fault_rule_from_json(parse_object_body(ctx.req.body));
    rule.id = app.faults.add(rule);
    send_json(ctx.res, 201, fault_rule_to_json(rule));
  });

  route("DELETE", base + "/faults", [&app](RequestContext& ctx) {
    app.faults.clear();
    send_no_content(ctx.res);
  });

  route("POST", base + "/notifications", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    send_json(ctx.res, 201, push_notification(app, pick_user(app, body), body));
  });

  route("PUT", base + "/token-ttl", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    auto seconds = optional_integer(body, "seconds");
    if (!seconds || *seconds < 1 || *seconds > 31LL * 24 * 3600) {
      throw ApiError(400, "seconds 必须在 1 到 2678400 之间");
    }
    app.tokenTtl = *seconds;
    send_json(ctx.res, 200, json{{"seconds", *seconds}});
  });

  route("PUT", base + "/release-train", [&app](RequestContext& ctx) {
    json body = parse_object_body(ctx.req.body);
    const std::string channel = optional_string(body, "channel").value_or("stable");
    if (!body.contains("components") || !body["components"].is_array()) {
      throw ApiError(400, "components 必须是列表");
    }
    json train{{"train", optional_string(body, "train").value_or(channel)},
               {"components", body["components"]}};
    set_release_train(app, channel, train);
    send_json(ctx.res, 200, train);
  });
}

}  // namespace velmor::sandbox
