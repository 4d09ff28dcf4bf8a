// Sign-in endpoints: password, refresh, sign-out, simulated enterprise SSO and launcher hand-off.
#include <openssl/crypto.h>

#include <algorithm>

#include "app.h"
#include "http_util.h"
#include "routes.h"
#include "sessions.h"

namespace velmor::sandbox {

namespace {

const std::vector<std::string> kProviders = {"feishu", "dingtalk", "wecom"};
constexpr long long kSsoTicketTtl = 300;
const std::vector<std::string> kResultLinks = {"velmor-supply://sso/result",
                                               "velmor-vezade://sso/result"};

// Used only by headless-login, which checks every user's password against the single
// options.demoPassword; it answers true only when the two digests match.
bool same_secret(const std::string& a, const std::string& b) {
  // Digests have equal length, so the comparison time says nothing about the password.
  const std::string da = sha256_hex(a), db = sha256_hex(b);
  return CRYPTO_memcmp(da.data(), db.data(), da.size()) == 0;
}

std::string origin_of(const std::string& url) {
  auto scheme_end = url.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0) return {};
  // With no path, query or fragment, find_first_of gives npos and substr keeps the whole string.
  auto end = url.find_first_of("/?#", scheme_end + 3);
  std::string origin = url.substr(0, end);
  if (origin.size() == scheme_end + 3) return {};
  for (unsigned char c : origin) {
    if (c <= 0x20 || c == '@' || c == '\\' || c >= 0x7f) return {};
  }
  return origin;
}

// Where the SSO result goes: a result link of the desktop scheme as given, or "/sso/result" under
// an allowed web origin. Anything else would be an open redirect.
std::string sso_result_base(const App& app, const std::string& return_to) {
  for (const auto& link : kResultLinks) {
    if (return_to == link || return_to == link + "?") return link;
  }
  std::string origin = origin_of(return_to);
  if (origin.empty() || !app.origin_allowed(origin)) {
    throw ApiError(400, "returnTo 不是允许的返回地址");
  }
  // Any path and query of returnTo are dropped; the redirect target is always the origin plus the
  // fixed result path.
  return origin + "/sso/result";
}

// A non-null user means success; otherwise reason is the code put into the redirect. Email can be
// filled on failure too.
struct SsoOutcome {
  std::string reason;  // empty: success with a ticket
  std::string email;
  const User* user = nullptr;
};

// Checks run in a fixed order: a forced failure wins over everything, even an unknown company;
// then the company must list the provider; then the user must exist, the company must be enabled
// and the user must not have left.
SsoOutcome decide_sso(App& app, const std::string& provider, const std::string& slug,
                      const std::optional<SsoOverride>& forced) {
  SsoOutcome out;
  const Company* company = app.accounts.company_by_name(slug);
  // The forced reason is returned as is. Email falls back to the company's SSO user when the
  // override gives none and the company exists.
  if (forced && !forced->reason.empty()) {
    out.reason = forced->reason;
    out.email = forced->email;
    if (out.email.empty() && company) {
      if (const User* u = app.accounts.user(company->id, company->ssoUser)) out.email = u->email;
    }
    return out;
  }
  if (!company || std::find(company->ssoProviders.begin(), company->ssoProviders.end(), provider) ==
                      company->ssoProviders.end()) {
    out.reason = "no_company";
    return out;
  }
  // A forced username only changes which user of the company signs in; it cannot make a failure
  // succeed.
  const std::string who = forced && !forced->username.empty() ? forced->username : company->ssoUser;
  const User* user = app.accounts.user(company->id, who);
  // The forced email survives only when the user is not found; otherwise the user's own email
  // replaces it below.
  if (forced && !forced->email.empty()) out.email = forced->email;
  if (!user) {
    out.reason = "not_found";
    return out;
  }
  out.email = user->email;
  if (!company->enabled) {
    out.reason = "enterprise_disabled";
  } else if (user->status == "left") {
    out.reason = "left";
  } else {
    out.user = user;
  }
  return out;
}

// Tokens are taken by value and extended with email and enterprise_id; only the SSO exchange
// answers these extra fields.
json with_fields(json tokens, const User& user) {
  tokens["email"] = user.email;
  tokens["enterprise_id"] = user.orgId;
  return tokens;
}

}  // namespace

void add_auth_routes(App& app) {
  const std::string base = "/auth";

  route(app, "POST", base + "/headless-login", Access::Public, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string company_name = require_string(c.body, "companyName");
          const std::string username = require_string(c.body, "username");
          const std::string password = require_string(c.body, "password");
          // The result is discarded; the call only makes a non-string productId fail.
          optional_string(c.body, "productId");  // type check only
          const Company* company = app.accounts.company_by_name(company_name);
          // A non-null user implies the company was found, which the enabled check below relies
          // on.
          const User* user = company ? app.accounts.user(company->id, username) : nullptr;
          // Same answer for an unknown company, unknown user and wrong password.
          if (!user || !same_secret(password, app.options.demoPassword)) {
            throw ApiError(401, "公司名称、用户名或密码错误");
          }
          if (!company->enabled) throw ApiError(403, "企业账号已停用,请联系商务恢复");
          if (user->status != "active") throw ApiError(403, "员工已离职,无权登录");
          if (company->ssoEnforced) {
            throw ApiError(403, "该企业已启用强制 SSO 登录,请使用第三方账号登录");
          }
          return issue_tokens(app, *user);
        });

  route(app, "POST", base + "/refresh", Access::Public, Body::Object, [&app](Call& c) -> Reply {
    // Missing fields become empty strings; refresh_tokens decides how to answer them.
    const std::string token = optional_string(c.body, "refreshToken").value_or("");
    const std::string org = optional_string(c.body, "organizationId").value_or("");
    return refresh_tokens(app, token, org);
  });

  route(app, "POST", base + "/logout", Access::Public, Body::None, [&app](Call& c) -> Reply {
    // A missing or unknown bearer token is skipped without error; sign-out always answers with no
    // content.
    if (auto who = app.principal_from_token(bearer_token(c.ctx.req))) revoke_session(app, who->sid);
    // The body is optional; a refresh token in it ends that session too.
    json body = json::parse(c.ctx.req.body, nullptr, false);
    if (body.is_object()) {
      if (auto it = body.find("refreshToken"); it != body.end() && it->is_string()) {
        revoke_refresh_token(app, it->get<std::string>());
      }
    }
    return Reply::none();
  });

  route(app, "GET", base + "/sso/enforce-status", Access::Public, Body::None,
        [&app](Call& c) -> Reply {
          // An unknown company gets the same answer as one without enforced SSO.
          const Company* company = app.accounts.company_by_name(c.query("company"));
          if (!company || !company->ssoEnforced)
            return json{{"enforced", false}, {"provider", nullptr}};
          return json{{"enforced", true}, {"provider", company->ssoProvider}};
        });

  route(app, "GET", base + "/sso/{provider}/authorize", Access::Public, Body::None,
        [&app](Call& c) -> Reply {
          const std::string provider = c.param("provider");
          if (std::find(kProviders.begin(), kProviders.end(), provider) == kProviders.end()) {
            throw ApiError(404, "不支持的登录方式：" + provider);
          }
          const std::string return_to = c.query("returnTo");
          if (return_to.empty()) throw ApiError(400, "缺少参数 returnTo");
          const std::string target = sso_result_base(app, return_to);
          // A non-empty simulate query replaces whatever override was taken here, keeping the
          // provider and the query's email with an empty username.
          std::optional<SsoOverride> forced = app.take_sso_override(provider);
          if (const std::string simulate = c.query("simulate"); !simulate.empty()) {
            forced = SsoOverride{provider, simulate, c.query("email"), ""};
          }
          // A simulated reason is non-empty, so decide_sso answers that reason; simulate=linked
          // gives "ok=1&reason=linked".
          SsoOutcome outcome = decide_sso(app, provider, c.query("slug"), forced);
          std::string query;
          if (outcome.user) {
            const std::string ticket =
                mint_ticket(app, TicketKind::Sso, *outcome.user, kSsoTicketTtl);
            query = "ok=1&ticket=" + ticket;
          } else if (outcome.reason == "linked") {
            query = "ok=1&reason=linked";
          } else {
            query = "ok=0&reason=" + url_encode(outcome.reason);
          }
          // The email is appended on failures as well, whenever one was found.
          if (!outcome.email.empty()) query += "&email=" + url_encode(outcome.email);
          // The same URL goes both into the Location header and into the JSON body of the 302
          // reply.
          c.ctx.res.set_redirect(target + "?" + query, 302);
          return Reply(302, json{{"location", target + "?" + query}});
        });

  route(app, "POST", base + "/sso/exchange", Access::Public, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string ticket = require_string(c.body, "ticket");
          optional_string(c.body, "productId");
          // The ticket kind is checked, so a hand-off ticket is refused here and an SSO ticket is
          // refused by the launcher hand-off. The user is looked up again by id, and a user who no
          // longer exists also gets 401.
          auto grant = redeem_ticket(app, TicketKind::Sso, ticket);
          const User* user = grant ? app.accounts.user_by_id(grant->userId) : nullptr;
          if (!user) throw ApiError(401, "SSO 票据无效、已过期或已使用");
          return with_fields(issue_tokens(app, *user), *user);
        });

  route(app, "POST", base + "/launcher-handoff", Access::Public, Body::Object,
        [&app](Call& c) -> Reply {
          const std::string ticket = require_string(c.body, "ticket");
          optional_string(c.body, "productId");
          auto grant = redeem_ticket(app, TicketKind::Handoff, ticket);
          const User* user = grant ? app.accounts.user_by_id(grant->userId) : nullptr;
          if (!user) throw ApiError(401, "交接票据无效、已过期或已使用");
          // Unlike the SSO exchange, the hand-off answers the plain tokens without email or
          // enterprise_id.
          return issue_tokens(app, *user);
        });
}

}  // namespace velmor::sandbox
