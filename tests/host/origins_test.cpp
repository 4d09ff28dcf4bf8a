/*
 * Tests the URL and origin helpers. `origin_of` reduces a URL to scheme, host and port.
 * `parse_service_origin` and `choose_service_origin` accept only a plain service origin, and
 * `external_url_refusal` decides which links may leave for the desktop. `content_security_policy`
 * builds the page's policy from the app and service origins. The file also checks
 * `page_start_state`, which turns a stored credential into the page's start flags, and
 * `host_api_script`, which embeds those flags and the bridge key in the page's script.
 */
#include "host/origins.h"

#include <gtest/gtest.h>

#include "host/page_policy.h"

namespace velmor::host {
namespace {

TEST(Origins, OfAUrl) {
  // The scheme and host are lowercased, user info and path are dropped, and a URL without a host
  // yields no origin.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"velmor-app://localhost/index.html", "velmor-app://localhost"},
      {"VELMOR-APP://LocalHost", "velmor-app://localhost"},
      {"http://127.0.0.1:8787/api/v1?x=1", "http://127.0.0.1:8787"},
      {"https://user:pw@example.com/x", "https://example.com"},
      {"about:blank", std::nullopt},
      {"velmor-app:///index.html", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(origin_of(url), origin) << url;
}

TEST(Origins, ServiceOriginMustBeAPlainOrigin) {
  // A trailing slash is allowed but a path is not. Spaces, semicolons, a non-http scheme, an empty
  // host, an empty or non-numeric port and a missing scheme are refused. A bracketed IPv6 host
  // with a port is kept, and the host is lowercased.
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
      {"https://api.Velmor.example/", "https://api.velmor.example"},
      {"http://[::1]:9000", "http://[::1]:9000"},
      {"https://api.example.com/api/v1", std::nullopt},
      {"http://x; script-src *", std::nullopt},
      {"http://x 'unsafe-eval'", std::nullopt},
      {"ftp://example.com", std::nullopt},
      {"http://", std::nullopt},
      {"http://host:", std::nullopt},
      {"http://host:80a", std::nullopt},
      {"127.0.0.1:8787", std::nullopt},
  };
  for (const auto& [text, origin] : cases) EXPECT_EQ(parse_service_origin(text), origin) << text;

  // An unset or empty override, or one that fails to parse, falls back to the default. A valid
  // override comes back with its trailing slash dropped.
  EXPECT_EQ(choose_service_origin(nullptr, "http://127.0.0.1:8787"), "http://127.0.0.1:8787");
  EXPECT_EQ(choose_service_origin("", "http://127.0.0.1:8787"), "http://127.0.0.1:8787");
  EXPECT_EQ(choose_service_origin("http://127.0.0.1:40123/", "http://127.0.0.1:8787"),
            "http://127.0.0.1:40123");
  EXPECT_EQ(choose_service_origin("http://a; connect-src *", "http://127.0.0.1:8787"),
            "http://127.0.0.1:8787");
}

TEST(Origins, OnlyWebLinksAndTheLauncherUpgradeLeaveForTheDesktop) {
  // Web links with a host pass whatever the case of their scheme, as does one exact launcher
  // upgrade link.
  for (const char* url :
       {"https://detail.1688.com/offer/1.html", "http://example.com", "HTTPS://EXAMPLE.COM/a?b=c",
        "velmor-launcher://product/vezade?action=upgrade"}) {
    EXPECT_EQ(external_url_refusal(url), std::nullopt) << url;
  }
  // Other schemes, launcher links for another product or action or with an extra parameter, http
  // without slashes or a host, a space, a newline and the empty string are refused. All of them
  // get the same message.
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x",
                          "velmor-launcher://product/other?action=upgrade",
                          "velmor-launcher://product/vezade?action=upgrade&then=x",
                          "velmor-launcher://product/vezade?action=uninstall", "http:example.com",
                          "https://", "http://a b", "http://x\n", "", "mailto:a@b.c"}) {
    auto refusal = external_url_refusal(url);
    ASSERT_TRUE(refusal.has_value()) << url;
    EXPECT_EQ(*refusal,
              "refused to open " + std::string(url) + ": only http and https links can be opened");
  }
}

TEST(ContentPolicy, ScriptsOnlyFromTheAppAndRequestsOnlyToAppAndService) {
  // Scripts may come only from the app. Requests may go to the app and the service. Images may
  // also come from any https source or data URLs, and the policy contains no unsafe-eval.
  std::string csp = content_security_policy("velmor-app://localhost", "http://127.0.0.1:8787");
  EXPECT_NE(csp.find("script-src 'self' velmor-app://localhost;"), std::string::npos) << csp;
  EXPECT_NE(csp.find("connect-src 'self' velmor-app://localhost http://127.0.0.1:8787;"),
            std::string::npos)
      << csp;
  EXPECT_NE(csp.find("img-src 'self' velmor-app://localhost http://127.0.0.1:8787 https: data:"),
            std::string::npos)
      << csp;
  EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos);
}

TEST(PageStartState, ASessionCountsOnlyWithATokenAndWithoutTheSignOutMark) {
  // A session is reported only for a non-empty string accessToken with loggedOut absent or false;
  // a null credential counts as no session.
  const struct {
    const char* credential;
    bool session;
  } cases[] = {
      {"null", false},
      {R"({"accessToken":"a","loggedOut":false})", true},
      {R"({"accessToken":"a"})", true},
      {R"({"accessToken":"a","loggedOut":true})", false},
      {R"({"accessToken":"","loggedOut":false})", false},
      {R"({"accessToken":null,"loggedOut":false})", false},
      {R"({"loggedOut":true})", false},
  };
  for (const auto& c : cases) {
    const auto state = page_start_state(nlohmann::json::parse(c.credential), false);
    EXPECT_EQ(state, (nlohmann::json{{"session", c.session}, {"signInLinks", false}}))
        << c.credential;
  }
  // The second argument sets signInLinks directly.
  EXPECT_EQ(page_start_state(nullptr, true)["signInLinks"], true);
}

TEST(HostApiScript, SignsEveryMessageWithTheKeyWithoutShowingIt) {
  // The last field is the key. It appears as a local constant with its quote escaped, and both
  // message builders pass it as `key`.
  const std::string script = host_api_script({"h", "1", "id", "P", "velmor-app://localhost",
                                              "http://127.0.0.1:1", "null", "k3y\"</script>"});
  EXPECT_NE(script.find(R"(const key = "k3y\"</script>";)"), std::string::npos);
  EXPECT_NE(script.find("kind: 'invoke', key,"), std::string::npos);
  EXPECT_NE(script.find("kind: 'emit', key,"), std::string::npos);
  // Not a property of the frozen host object the page (and any frame in it) can read.
  const std::string host_object = script.substr(script.find("Object.freeze({"));
  // Nothing from the freeze call onward may mention the key at all.
  EXPECT_EQ(host_object.find("key"), std::string::npos);
}

TEST(PageStartState, ReachesThePageAsAnObjectOnly) {
  // Builds host scripts that differ only in their start-state text.
  const auto script = [](std::string_view start_state) {
    return host_api_script(
        {"h", "1", "id", "P", "velmor-app://localhost", "http://127.0.0.1:1", start_state, "k"});
  };
  EXPECT_NE(script(R"({"session":true,"signInLinks":false})")
                .find(R"(startState: Object.freeze({"session":true,"signInLinks":false}))"),
            std::string::npos);
  // Anything else (a mistake of the caller's) becomes null rather than script text.
  for (const char* text : {"", "1", "[]", "});alert(1);({", "null"}) {
    EXPECT_NE(script(text).find("startState: Object.freeze(null)"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace velmor::host
