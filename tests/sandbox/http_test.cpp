// Drives the real velmor-sandbox binary over HTTP.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "sandbox_process.h"
#include "tokens.h"

namespace velmor::sandbox::testing {
namespace {

// Returns the claims of a JWT by base64url-decoding the text between its first and second dots.
// Parsing is called with exceptions off. A failed decode parses the literal null, and unparsable
// text gives a discarded value, so a malformed token makes the later claim checks fail instead of
// aborting the test with an exception.
json jwt_payload(const std::string& token) {
  auto first = token.find('.');
  auto second = token.find('.', first + 1);
  auto text = base64url_decode(token.substr(first + 1, second - first - 1));
  return json::parse(text.value_or("null"), nullptr, false);
}

// Reads one query parameter with httplib's own parser and returns an empty string when the key is
// absent. For example, "x?ok=1&ticket=abc" with key "ticket" gives "abc". Everything after the
// first '?' is parsed. Without a '?', npos + 1 wraps to 0 and the whole string is treated as query
// text.
std::string query_value(const std::string& url, const std::string& key) {
  auto q = url.find('?');
  httplib::Params params;
  httplib::detail::parse_query_text(url.substr(q + 1), params);
  auto it = params.find(key);
  return it == params.end() ? "" : it->second;
}

// gtest builds a new fixture for every TEST_F, so each test below gets its own SandboxProcess
// object rather than sharing one across the suite.
class SandboxTest : public ::testing::Test {
 protected:
  SandboxProcess sb;
};

// Walks one session through sign-in, token claim checks, refresh-token rotation, the guarded-route
// answers and sign-out. The guarded-route checks separate absent or unusable tokens, answered 401,
// from a valid token presented without a matching enterprise, answered 403.
TEST_F(SandboxTest, LoginRefreshRotatesAndGuardsEnterpriseCalls) {
  json tokens = sb.login();
  for (const char* key : {"access_token", "refresh_token", "id_token", "org_id", "scopes"}) {
    EXPECT_TRUE(tokens.contains(key)) << key;
  }
  EXPECT_EQ(tokens["expires_in"], 3600);
  json claims = jwt_payload(tokens["access_token"]);
  EXPECT_EQ(claims["sub"], "u1001");
  EXPECT_EQ(claims["org_id"], tokens["org_id"]);
  EXPECT_EQ(claims["scopes"], json::array({"launcher:vezade:read", "vezade:inventory:act"}));
  // exp is compared with the current time in seconds, so the token must not be issued already
  // expired.
  EXPECT_GT(claims["exp"].get<long long>(), now_seconds());

  // The refresh request names the organization and the old refresh token. The answer must carry a
  // different refresh token, so each refresh rotates it.
  auto refreshed = sb.call_json(
      "POST", "/api/v1/auth/refresh",
      {{"organizationId", tokens["org_id"]}, {"refreshToken", tokens["refresh_token"]}});
  ASSERT_EQ(refreshed.status, 200) << refreshed.text;
  EXPECT_NE(refreshed.body["refresh_token"], tokens["refresh_token"]);
  // The request repeats the token that was just rotated out. It is sent without organizationId and
  // is expected to get 401 with a message, the same status that a never-issued token gets below.
  auto reused =
      sb.call_json("POST", "/api/v1/auth/refresh", {{"refreshToken", tokens["refresh_token"]}});
  EXPECT_EQ(reused.status, 401);
  EXPECT_TRUE(reused.body.contains("message"));
  auto unknown = sb.call_json("POST", "/api/v1/auth/refresh", {{"refreshToken", "nope"}});
  EXPECT_EQ(unknown.status, 401);

  // From here on the test uses the rotated tokens from the refresh answer, not the ones from the
  // sign-in answer.
  const json& fresh = refreshed.body;
  auto access =
      sb.call("GET", "/api/v1/platform/products/vezade/access", "", SandboxProcess::auth(fresh));
  ASSERT_EQ(access.status, 200);
  // The extra parentheses keep the commas in the braced initializer from being read as separate
  // macro arguments.
  EXPECT_EQ(access.body, (json{{"productId", "vezade"}, {"authorized", true}}));

  const std::string guarded = "/api/v1/vezade/warehouse/list";
  // With no Authorization header the guarded route answers 401, and a bearer value that is not a
  // real token also answers 401.
  EXPECT_EQ(sb.call("GET", guarded).status, 401);
  EXPECT_EQ(sb.call("GET", guarded, "", {{"Authorization", "Bearer forged.token.value"}}).status,
            401);
  // The same valid token asking for enterprise 1002, which the handoff test shows is the north
  // company's id, gets 403 rather than 401.
  EXPECT_EQ(sb.call("GET", guarded, "", SandboxProcess::auth(fresh, "1002")).status, 403);
  // A bare bearer header, without whatever else auth() adds, also gets 403, so a valid token alone
  // does not open the guarded route.
  EXPECT_EQ(sb.call("GET", guarded, "",
                    {{"Authorization", "Bearer " + fresh["access_token"].get<std::string>()}})
                .status,
            403);
  auto ok = sb.call("GET", guarded, "", SandboxProcess::auth(fresh));
  ASSERT_EQ(ok.status, 200);
  EXPECT_TRUE(ok.body.is_array());

  // Signing out ends the session's refresh tokens.
  EXPECT_EQ(sb.call("POST", "/api/v1/auth/logout", "", SandboxProcess::auth(fresh)).status, 204);
  // The token checked here is the rotated one from the refresh answer, the only one still valid
  // before sign-out.
  EXPECT_EQ(sb.call_json("POST", "/api/v1/auth/refresh", {{"refreshToken", fresh["refresh_token"]}})
                .status,
            401);
}

// Each row pairs a sign-in body with its expected status. A wrong password, an unknown company or
// an unknown user gets 401. A missing password or a non-string company name gets 400. The last
// three rows use the right password and still get 403. Every answer must be a JSON object with a
// non-empty message.
TEST_F(SandboxTest, SignInFailuresAnswerWithMessages) {
  struct Case {
    json body;
    int status;
  };
  const std::vector<Case> cases = {
      {{{"companyName", "demo"}, {"username", "admin"}, {"password", "wrong"}}, 401},
      {{{"companyName", "nowhere"}, {"username", "admin"}, {"password", "velmor-demo"}}, 401},
      {{{"companyName", "demo"}, {"username", "ghost"}, {"password", "velmor-demo"}}, 401},
      {{{"companyName", "demo"}, {"username", "admin"}}, 400},
      {{{"companyName", 42}, {"username", "admin"}, {"password", "velmor-demo"}}, 400},
      {{{"companyName", "yunfan"}, {"username", "admin"}, {"password", "velmor-demo"}}, 403},
      {{{"companyName", "demo"}, {"username", "former"}, {"password", "velmor-demo"}}, 403},
      {{{"companyName", "dormant"}, {"username", "admin"}, {"password", "velmor-demo"}}, 403},
  };
  for (const auto& c : cases) {
    auto r = sb.call_json("POST", "/api/v1/auth/headless-login", c.body);
    EXPECT_EQ(r.status, c.status) << c.body.dump();
    // An ASSERT is used here because value() on a JSON value that is not an object would throw on
    // the next line.
    ASSERT_TRUE(r.body.is_object()) << r.text;
    EXPECT_FALSE(r.body.value("message", "").empty());
  }
  // Only the wrong-password case pins the exact message text. The loop above checks only that some
  // message is present.
  auto wrong = sb.call_json("POST", "/api/v1/auth/headless-login",
                            {{"companyName", "demo"}, {"username", "admin"}, {"password", "x"}});
  EXPECT_EQ(wrong.body["message"], "公司名称、用户名或密码错误");
}

// A demo user without the product's scope is refused both the product access check and the
// product's data route with 403, not 401, since the sign-in itself succeeded.
TEST_F(SandboxTest, UserWithoutProductScopeIsRefusedAccess) {
  json viewer = sb.login("demo", "viewer");
  EXPECT_EQ(
      sb.call("GET", "/api/v1/platform/products/vezade/access", "", SandboxProcess::auth(viewer))
          .status,
      403);
  EXPECT_EQ(
      sb.call("GET", "/api/v1/vezade/warehouse/list", "", SandboxProcess::auth(viewer)).status,
      403);
  // Profile and notifications stay reachable: they are not product data.
  auto me = sb.call("GET", "/api/v1/users/me", "", SandboxProcess::auth(viewer));
  ASSERT_EQ(me.status, 200);
  // Checking the display name confirms that the profile returned belongs to the signed-in viewer.
  EXPECT_EQ(me.body["displayName"], "李娜");
}

TEST_F(SandboxTest, SsoAuthorizeRedirectsAndTicketExchangesOnce) {
  auto cli = sb.client();
  // returnTo is the sandbox's own base URL. It is percent-encoded so that its ':' and '/'
  // characters stay inside the single query parameter.
  const std::string authorize = "/api/v1/auth/sso/feishu/authorize?app=vezade&slug=demo&returnTo=" +
                                httplib::detail::encode_query_param(sb.base_url());
  auto res = cli.Get(authorize);
  ASSERT_TRUE(res);
  // httplib's client does not follow redirects unless asked to, so the 302 and its Location header
  // are visible here.
  ASSERT_EQ(res->status, 302);
  const std::string location = res->get_header_value("Location");
  // rfind with a start position of 0 can only match at 0, so comparing the result with 0 is a
  // starts-with test.
  EXPECT_EQ(location.rfind(sb.base_url() + "/sso/result?ok=1&ticket=", 0), 0u) << location;
  EXPECT_EQ(query_value(location, "email"), "admin@demo.velmor.test");
  const std::string ticket = query_value(location, "ticket");

  auto first = sb.call_json("POST", "/api/v1/auth/sso/exchange",
                            {{"ticket", ticket}, {"productId", "vezade"}});
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["email"], "admin@demo.velmor.test");
  EXPECT_EQ(first.body["enterprise_id"], "1001");
  EXPECT_TRUE(first.body.contains("access_token"));
  // A second exchange of the same ticket is refused with 401, so a ticket can be exchanged once
  // only.
  auto second = sb.call_json("POST", "/api/v1/auth/sso/exchange",
                             {{"ticket", ticket}, {"productId", "vezade"}});
  EXPECT_EQ(second.status, 401);
  EXPECT_FALSE(second.body.value("message", "").empty());
}

TEST_F(SandboxTest, SsoReturnTargetsAndFailureReasons) {
  auto cli = sb.client();
  // The lambda returns the status and the Location header of one authorize call, or (0, "") when
  // no response arrived at all.
  auto location = [&](const std::string& provider, const std::string& slug,
                      const std::string& return_to) {
    auto res = cli.Get("/api/v1/auth/sso/" + provider + "/authorize?app=vezade&slug=" + slug +
                       "&returnTo=" + httplib::detail::encode_query_param(return_to));
    return res ? std::make_pair(res->status, res->get_header_value("Location"))
               : std::make_pair(0, std::string());
  };
  // A return target in the app's custom scheme is accepted, and the ticket placed in it starts
  // with the sso_ prefix.
  auto link = location("dingtalk", "demo", "velmor-supply://sso/result");
  EXPECT_EQ(link.first, 302);
  EXPECT_EQ(link.second.rfind("velmor-supply://sso/result?ok=1&ticket=sso_", 0), 0u) << link.second;
  // The ticket must not look like a 40-hex hand-off ticket to the desktop's link intake.
  EXPECT_NE(query_value(link.second, "ticket").size(), 40u);

  // Return targets outside the accepted ones get 400: a foreign https host, and the app's scheme
  // with a different path. An unknown provider name gets 404.
  EXPECT_EQ(location("feishu", "demo", "https://evil.example").first, 400);
  EXPECT_EQ(location("feishu", "demo", "velmor-supply://elsewhere").first, 400);
  EXPECT_EQ(location("myspace", "demo", sb.base_url()).first, 404);
  // Failures are still sent back to returnTo, with ok=0 and a reason in place of a ticket.
  EXPECT_EQ(location("wecom", "north", sb.base_url()).second,
            sb.base_url() + "/sso/result?ok=0&reason=no_company");
  EXPECT_EQ(query_value(location("dingtalk", "dormant", sb.base_url()).second, "reason"),
            "enterprise_disabled");

  // A one-shot outcome set through the admin interface.
  ASSERT_EQ(
      sb.call_json("POST", "/__admin/sso/next", {{"reason", "not_found"}, {"email", "x@y.test"}})
          .status,
      200);
  // The queued outcome is used by the next authorize call only. The call after it succeeds again
  // with ok=1.
  auto forced = location("feishu", "demo", sb.base_url()).second;
  EXPECT_EQ(query_value(forced, "ok"), "0");
  EXPECT_EQ(query_value(forced, "reason"), "not_found");
  EXPECT_EQ(query_value(forced, "email"), "x@y.test");
  EXPECT_EQ(query_value(location("feishu", "demo", sb.base_url()).second, "ok"), "1");

  // The company reported as SSO-enforced here is the same one whose password sign-in got 403 in
  // SignInFailuresAnswerWithMessages.
  auto enforced = sb.call("GET", "/api/v1/auth/sso/enforce-status?company=yunfan");
  EXPECT_EQ(enforced.body, (json{{"enforced", true}, {"provider", "feishu"}}));
  EXPECT_EQ(sb.call("GET", "/api/v1/auth/sso/enforce-status?company=demo").body["enforced"], false);
}

TEST_F(SandboxTest, HandoffTicketExchangesOnce) {
  // Mints a handoff ticket through the admin interface for the north company's admin. The mint
  // answers 201.
  auto minted = sb.call_json("POST", "/__admin/handoff-tickets",
                             {{"company", "north"}, {"username", "admin"}});
  ASSERT_EQ(minted.status, 201) << minted.text;
  const std::string ticket = minted.body["ticket"];
  EXPECT_EQ(ticket.size(), 40u);
  // find_first_not_of returns npos only when every character is a digit or a lowercase hex letter,
  // so an uppercase letter would fail the check.
  EXPECT_EQ(ticket.find_first_not_of("0123456789abcdef"), std::string::npos);

  auto first = sb.call_json("POST", "/api/v1/auth/launcher-handoff",
                            {{"ticket", ticket}, {"productId", "vezade"}});
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["org_id"], "1002");
  // expires_at is in milliseconds, which is why the current time in seconds is multiplied by 1000
  // before comparing.
  EXPECT_GT(first.body["expires_at"].get<long long>(), now_seconds() * 1000);
  // Reusing the ticket is refused with 401, here even without a productId.
  EXPECT_EQ(sb.call_json("POST", "/api/v1/auth/launcher-handoff", {{"ticket", ticket}}).status,
            401);
  // Minting for a user the company does not have gets 404.
  EXPECT_EQ(sb.call_json("POST", "/__admin/handoff-tickets",
                         {{"company", "demo"}, {"username", "nobody"}})
                .status,
            404);
}

TEST_F(SandboxTest, EventStreamDeliversNotificationPushedThroughAdmin) {
  json tokens = sb.login();
  // The stream refuses a request without credentials. The reader below passes the token as a query
  // parameter instead of a header.
  EXPECT_EQ(sb.call("GET", "/api/v1/notifications/stream").status, 401);

  std::mutex mutex;
  std::string received;
  std::atomic<bool> got{false};
  // The reader appends each chunk under the mutex. Returning false from the receiver ends the Get
  // as soon as a notification event has arrived. Returning true keeps the stream open.
  std::thread reader([&] {
    auto cli = sb.client();
    cli.Get(
        "/api/v1/notifications/stream?access_token=" + tokens["access_token"].get<std::string>(),
        [&](const char* data, size_t len) {
          std::lock_guard lock(mutex);
          received.append(data, len);
          if (received.find("\"kind\":\"notification\"") != std::string::npos) {
            got = true;
            return false;
          }
          return true;
        });
  });
  // Wait for the stream's first unread message, then push.
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard lock(mutex);
      if (received.find("\"kind\":\"unread\"") != std::string::npos) break;
    }
    // The sleep is outside the locked block, so the reader is not held up while this thread waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto pushed = sb.call_json("POST", "/__admin/notifications",
                             {{"title", "到货提醒"},
                              {"body", "采购单已到货"},
                              {"severity", "warning"},
                              {"data", {{"link", "/purchase-orders"}}}});
  ASSERT_EQ(pushed.status, 201) << pushed.text;
  // join() makes the reader's writes to got and received visible before they are checked.
  reader.join();
  EXPECT_TRUE(got);
  EXPECT_NE(received.find("到货提醒"), std::string::npos);

  auto listed = sb.call("GET", "/api/v1/notifications?limit=20", "",
                        {{"Authorization", "Bearer " + tokens["access_token"].get<std::string>()}});
  ASSERT_EQ(listed.status, 200);
  EXPECT_EQ(listed.body["data"][0]["title"], "到货提醒");
  EXPECT_EQ(listed.body["unread"], 2);  // one seeded unread + the pushed one
  auto headers = SandboxProcess::auth(tokens);
  // The pushed notification is marked read, leaving one unread. read-all then leaves none, so
  // clearing only read items empties the list, and the total is 0.
  const std::string id = pushed.body["id"];
  EXPECT_EQ(sb.call("PATCH", "/api/v1/notifications/" + id + "/read", "{}", headers).status, 200);
  EXPECT_EQ(sb.call("GET", "/api/v1/notifications/unread-count", "", headers).body["count"], 1);
  EXPECT_EQ(sb.call("POST", "/api/v1/notifications/read-all", "", headers).status, 200);
  EXPECT_EQ(sb.call("GET", "/api/v1/notifications?unread=true", "", headers).body["total"], 0);
  EXPECT_EQ(sb.call("DELETE", "/api/v1/notifications/clear?onlyRead=true", "", headers).status,
            200);
  EXPECT_EQ(sb.call("GET", "/api/v1/notifications", "", headers).body["total"], 0);
}

TEST_F(SandboxTest, FaultInjectionTakesEffectAndExpires) {
  json tokens = sb.login();
  auto headers = SandboxProcess::auth(tokens);
  const std::string path = "/api/v1/vezade/warehouse/list";
  // One rule matches GET requests under the warehouse path prefix. It answers 503 with the given
  // body, for two uses.
  ASSERT_EQ(sb.call_json("POST", "/__admin/faults",
                         {{"method", "GET"},
                          {"path", "/api/v1/vezade/warehouse/*"},
                          {"count", 2},
                          {"status", 503},
                          {"body", {{"message", "维护中"}}}})
                .status,
            201);
  // Other methods and paths are untouched.
  EXPECT_EQ(sb.call("GET", "/api/v1/users/me", "", headers).status, 200);
  // Exactly two matching calls get the injected answer, and the third call reaches the real
  // handler again, so the count is used up once per matching request.
  for (int i = 0; i < 2; ++i) {
    auto r = sb.call("GET", path, "", headers);
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body["message"], "维护中");
  }
  EXPECT_EQ(sb.call("GET", path, "", headers).status, 200);

  // A drop rule with no count affects one request only. The call after it answers 200 again.
  ASSERT_EQ(sb.call_json("POST", "/__admin/faults", {{"path", path}, {"drop", true}}).status, 201);
  EXPECT_EQ(sb.call("GET", path, "", headers).status, 0);  // connection ended without an answer
  EXPECT_EQ(sb.call("GET", path, "", headers).status, 200);

  // A delay rule still lets the real answer through, just no sooner than 300 ms. steady_clock
  // keeps a wall-clock change from affecting the measurement.
  ASSERT_EQ(sb.call_json("POST", "/__admin/faults", {{"path", path}, {"delayMs", 300}}).status,
            201);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sb.call("GET", path, "", headers).status, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

  // A rule naming only a path, with no effect, is refused with 400.
  EXPECT_EQ(sb.call_json("POST", "/__admin/faults", {{"path", path}}).status, 400);
  // A catch-all rule with uses left is still removed by the DELETE, so the next call answers
  // normally.
  ASSERT_EQ(sb.call_json("POST", "/__admin/faults", {{"path", "*"}, {"status", 500}, {"count", 5}})
                .status,
            201);
  EXPECT_EQ(sb.call("DELETE", "/__admin/faults").status, 204);
  EXPECT_EQ(sb.call("GET", path, "", headers).status, 200);
}

TEST_F(SandboxTest, MalformedRequestsGetJsonErrors) {
  json tokens = sb.login();
  auto headers = SandboxProcess::auth(tokens);
  struct Case {
    std::string method, path, body;
    int status;
  };
  // Unknown paths get 404, including percent-encoded UTF-8, NUL, 0xff and encoded dot-dot
  // segments. A wrong method on the sign-in route gets 405. Truncated JSON, a top-level array and
  // 5000 unclosed brackets get 400, as do wrongly typed fields. An unsupported action on an
  // existing warehouse gets 404.
  const std::vector<Case> cases = {
      {"GET", "/api/v1/no/such/path", "", 404},
      {"GET", "/api/v1/vezade/warehouse/%E4%B8%8D%E5%AD%98%E5%9C%A8", "", 404},
      {"GET", "/api/v1/%00%ff%2e%2e/x", "", 404},
      {"PUT", "/api/v1/auth/headless-login", "{}", 405},
      {"DELETE", "/api/v1/auth/headless-login", "", 405},
      {"POST", "/api/v1/auth/headless-login", "{\"companyName\":\"de", 400},
      {"POST", "/api/v1/auth/headless-login", "[1,2,3]", 400},
      {"POST", "/api/v1/auth/headless-login", std::string(5000, '['), 400},
      {"POST", "/api/v1/vezade/warehouse", "{\"name\": 12}", 400},
      {"POST", "/api/v1/vezade/warehouse/listpage", "{\"page\": \"x\"}", 400},
      {"POST", "/api/v1/vezade/warehouse/wh-sz01/launch", "{}", 404},
  };
  for (const auto& c : cases) {
    auto r = sb.call(c.method, c.path, c.body, headers);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path;
    EXPECT_TRUE(r.body.is_object() && r.body.contains("message")) << c.path << ": " << r.text;
  }
  // A 9 MiB body is either refused with 413 or the connection is ended without an answer (status
  // 0). The next request shows the server still answers afterwards.
  auto huge = sb.call("POST", "/api/v1/auth/headless-login", std::string(9 * 1024 * 1024, 'x'));
  EXPECT_TRUE(huge.status == 413 || huge.status == 0) << huge.status;
  EXPECT_EQ(sb.call("GET", "/api/v1/users/me", "", headers).status, 200);
}

TEST_F(SandboxTest, CollectionsCreateUpdateActAndStayPerEnterprise) {
  json demo = sb.login();
  auto h = SandboxProcess::auth(demo);
  // A warehouse created with a name, type and city starts out as not the default. Without a name,
  // creation is refused with 400.
  auto created =
      sb.call_json("POST", "/api/v1/vezade/warehouse",
                   {{"name", "杭州萧山新仓"}, {"warehouseType", "local"}, {"city", "杭州市"}}, h);
  ASSERT_EQ(created.status, 201) << created.text;
  const std::string id = created.body["id"];
  EXPECT_EQ(created.body["isDefault"], false);
  EXPECT_EQ(
      sb.call_json("POST", "/api/v1/vezade/warehouse", {{"warehouseType", "local"}}, h).status,
      400);

  // The PATCH also tries to overwrite id. The answer keeps the original id, so the id cannot be
  // changed through PATCH.
  auto patched = sb.call_json("PATCH", "/api/v1/vezade/warehouse/" + id,
                              {{"remark", "新租"}, {"id", "evil"}}, h);
  ASSERT_EQ(patched.status, 200);
  EXPECT_EQ(patched.body["remark"], "新租");
  EXPECT_EQ(patched.body["id"], id);

  // A total of 1 means no seeded warehouse matches the search. pageSize is echoed back as it was
  // sent.
  auto page = sb.call_json("POST", "/api/v1/vezade/warehouse/listpage",
                           {{"search", "杭州"}, {"pageSize", 5}}, h);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["total"], 1);
  EXPECT_EQ(page.body["pageSize"], 5);
  EXPECT_EQ(page.body["rows"][0]["id"], id);

  // After set-default exactly one warehouse in the list is the default, the new one, so setting a
  // default clears the previous one.
  ASSERT_EQ(sb.call("POST", "/api/v1/vezade/warehouse/" + id + "/set-default", "{}", h).status,
            200);
  int defaults = 0;
  for (const auto& w : sb.call("GET", "/api/v1/vezade/warehouse/list", "", h).body) {
    if (w["isDefault"] == true) {
      ++defaults;
      EXPECT_EQ(w["id"], id);
    }
  }
  EXPECT_EQ(defaults, 1);

  // The north company sees only its own single warehouse. Demo's new warehouse answers 404 for
  // north rather than 403.
  json north = sb.login("north", "admin");
  auto theirs =
      sb.call("GET", "/api/v1/vezade/warehouse/list", "", SandboxProcess::auth(north)).body;
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0]["name"], "宁波北仑仓");
  EXPECT_EQ(
      sb.call("GET", "/api/v1/vezade/warehouse/" + id, "", SandboxProcess::auth(north)).status,
      404);

  // The default warehouse stays until another one is the default.
  EXPECT_EQ(sb.call("DELETE", "/api/v1/vezade/warehouse/" + id, "", h).status, 409);
  // Making a seeded warehouse the default is what allows the new one to be deleted.
  ASSERT_EQ(sb.call("POST", "/api/v1/vezade/warehouse/wh-sz01/set-default", "{}", h).status, 200);
  EXPECT_EQ(sb.call("DELETE", "/api/v1/vezade/warehouse/" + id, "", h).status, 204);
  EXPECT_EQ(sb.call("GET", "/api/v1/vezade/warehouse/" + id, "", h).status, 404);
  // The reset restores the seeded data: demo has five warehouses again, and the sign-in from
  // before the reset still works.
  EXPECT_EQ(sb.call("POST", "/__admin/reset").status, 200);
  EXPECT_EQ(sb.call("GET", "/api/v1/vezade/warehouse/list", "", h).body.size(), 5u);
}

TEST_F(SandboxTest, SharesWithColleagues) {
  json tokens = sb.login();
  auto h = SandboxProcess::auth(tokens);
  auto team = sb.call("GET", "/api/v1/shares/team-users", "", h);
  ASSERT_EQ(team.status, 200);
  // Shares for one purchase order start out empty.
  for (const auto& u : team.body) EXPECT_NE(u["id"], "u1001");  // never the caller
  const std::string q = "/api/v1/shares?resourceType=purchase_order&resourceId=po-7";
  EXPECT_EQ(sb.call("GET", q, "", h).body.size(), 0u);
  const json good{{"resourceType", "purchase_order"},
                  {"resourceId", "po-7"},
                  {"targetUserId", "u1003"},
                  {"permission", "write"},
                  {"expiresAt", "2030-01-31"}};
  // Each variant changes one field of the valid body and must get 400: an unknown permission, a
  // non-ISO date, another user id, and the caller's own id.
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, json>>{{"permission", "owner"},
                                                 {"expiresAt", "31/01/2030"},
                                                 {"targetUserId", "u2001"},
                                                 {"targetUserId", "u1001"}}) {
    json bad = good;
    bad[key] = value;
    EXPECT_EQ(sb.call_json("POST", "/api/v1/shares", bad, h).status, 400) << key;
  }
  // The listing reports the recipient as targetId, though the create body calls it targetUserId.
  // Deleting the share by its listed id empties the listing again.
  auto created = sb.call_json("POST", "/api/v1/shares", good, h);
  ASSERT_EQ(created.status, 201) << created.text;
  auto listed = sb.call("GET", q, "", h).body;
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["targetId"], "u1003");
  EXPECT_EQ(listed[0]["permission"], "write");
  EXPECT_EQ(sb.call("DELETE", "/api/v1/shares/" + listed[0]["id"].get<std::string>(), "", h).status,
            204);
  EXPECT_EQ(sb.call("GET", q, "", h).body.size(), 0u);
}

TEST_F(SandboxTest, CorsAllowsTheAppOriginOnly) {
  // A preflight from the app origin answers 204. It echoes that origin, allows credentials and
  // lists X-Enterprise-Id among the allowed headers.
  auto preflight =
      sb.call("OPTIONS", "/api/v1/auth/refresh", "",
              {{"Origin", "velmor-app://localhost"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(preflight.status, 204);
  // A missing header comes back as an empty string, so absence can be checked with a plain
  // comparison.
  auto header = [](const SandboxProcess::Reply& r, const char* name) {
    auto it = r.headers.find(name);
    return it == r.headers.end() ? std::string() : it->second;
  };
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Origin"), "velmor-app://localhost");
  EXPECT_EQ(header(preflight, "Access-Control-Allow-Credentials"), "true");
  EXPECT_NE(header(preflight, "Access-Control-Allow-Headers").find("X-Enterprise-Id"),
            std::string::npos);
  // A request from a foreign origin gets no Access-Control-Allow-Origin header at all.
  auto foreign = sb.call("GET", "/api/v1/auth/sso/enforce-status?company=demo", "",
                         {{"Origin", "https://evil.example"}});
  EXPECT_EQ(header(foreign, "Access-Control-Allow-Origin"), "");
}

TEST(SandboxFlags, ExtraOriginTokenTtlAndAdminGuard) {
  // The flags add one more allowed origin and set the token lifetime to 90 s. The admin PUT then
  // changes the lifetime for later sign-ins to 5 s.
  SandboxProcess sb({"--origin", "http://localhost:5173", "--token-ttl", "90"});
  auto r = sb.call("GET", "/api/v1/auth/sso/enforce-status?company=demo", "",
                   {{"Origin", "http://localhost:5173"}});
  EXPECT_EQ(r.headers.find("Access-Control-Allow-Origin")->second, "http://localhost:5173");
  EXPECT_EQ(sb.login()["expires_in"], 90);
  ASSERT_EQ(sb.call_json("PUT", "/__admin/token-ttl", {{"seconds", 5}}).status, 200);
  EXPECT_EQ(sb.login()["expires_in"], 5);
  // Admin routes answer 403 when the Origin is foreign or when the Host header names another host.
  EXPECT_EQ(sb.call("POST", "/__admin/reset", "", {{"Origin", "https://evil.example"}}).status,
            403);
  EXPECT_EQ(sb.call("POST", "/__admin/reset", "", {{"Host", "rebound.example:80"}}).status, 403);
}

TEST(SandboxUi, ServesBuiltUiWithFallbackAndNoTraversal) {
  namespace fs = std::filesystem;
  // The directory name includes the process id, so runs in separate processes use separate
  // directories.
  fs::path dir = fs::temp_directory_path() / ("velmor-ui-" + std::to_string(getpid()));
  fs::create_directories(dir / "ui" / "assets");
  fs::create_directories(dir / "ui" / "guide");
  std::ofstream(dir / "ui" / "index.html") << "<html>index</html>";
  std::ofstream(dir / "ui" / "assets" / "app.js") << "export const x = 1;";
  std::ofstream(dir / "ui" / "about.html") << "about";
  std::ofstream(dir / "ui" / "guide" / "index.html") << "guide";
  // secret.txt sits beside the ui directory, outside it, so each traversal case can show that the
  // file is never served.
  std::ofstream(dir / "secret.txt") << "secret";
  {
    SandboxProcess sb({"--ui-dir", (dir / "ui").string()});
    struct Case {
      std::string path, body, type;
    };
    // An extensionless path maps to its .html file or to its directory's index.html. An unknown
    // client route falls back to the root index.html. Raw and encoded dot-dot paths also get the
    // root index.html instead of the outside file.
    for (const auto& c :
         std::vector<Case>{{"/", "<html>index</html>", "text/html"},
                           {"/assets/app.js", "export const x = 1;", "text/javascript"},
                           {"/about", "about", "text/html"},
                           {"/guide", "guide", "text/html"},
                           {"/purchase-orders/42", "<html>index</html>", "text/html"},
                           {"/../secret.txt", "<html>index</html>", "text/html"},
                           {"/%2e%2e/secret.txt", "<html>index</html>", "text/html"},
                           {"/assets/..%2f..%2fsecret.txt", "<html>index</html>", "text/html"}}) {
      auto r = sb.call("GET", c.path);
      EXPECT_EQ(r.status, 200) << c.path;
      EXPECT_EQ(r.text, c.body) << c.path;
      // A prefix match on Content-Type lets a charset suffix pass.
      EXPECT_EQ(r.headers.find("Content-Type")->second.rfind(c.type, 0), 0u) << c.path;
    }
    // Unknown API paths keep their 404 instead of falling back to index.html.
    EXPECT_EQ(sb.call("GET", "/api/v1/unknown").status, 404);
  }
  // The inner block ends the SandboxProcess object's lifetime before the directory is removed.
  fs::remove_all(dir);
}

TEST(SandboxLifecycle, SigtermStopsPromptlyEvenWithAnOpenStream) {
  SandboxProcess sb;
  json tokens = sb.login();
  // The receiver always returns true, so this Get returns only when the server closes the stream.
  std::thread reader([&] {
    auto cli = sb.client();
    cli.Get(
        "/api/v1/notifications/stream?access_token=" + tokens["access_token"].get<std::string>(),
        [](const char*, size_t) { return true; });
  });
  // The 200 ms pause gives the reader time to open the stream before stop() is called.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // stop() must return 0 while a stream is open, and join() then confirms that the stream was
  // ended.
  EXPECT_EQ(sb.stop(), 0);
  reader.join();
}

}  // namespace
}  // namespace velmor::sandbox::testing
