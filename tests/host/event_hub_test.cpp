/*
 * Checks event-name validation, delivery through EventHub's `listen`, `unlisten`, `emit` and
 * `emit_json`, emits made from inside a listener, and the script text `page_event_script` builds
 * for the page. Listeners are heard in the order they were added. An invalid name or unparsable
 * JSON makes the emit return false, and no listener is called.
 */
#include "host/event_hub.h"

#include <gtest/gtest.h>

namespace velmor::host {
namespace {

using nlohmann::json;

TEST(EventNames, LettersDigitsAndSeparatorsOnly) {
  for (const char* good : {"velmor-session-changed", "deep-link://new-url", "sso_result", "A1"}) {
    EXPECT_TRUE(is_valid_event_name(good)) << good;
  }
  // A space, a quote, parentheses, non-ASCII letters and a dot are all refused, as is the empty
  // name.
  for (const char* bad : {"", "a b", "x\"y", "x);alert(1", "事件", "a.b"}) {
    EXPECT_FALSE(is_valid_event_name(bad)) << bad;
  }
}

TEST(EventHub, DeliversToListenersOfThatEventUntilUnlistened) {
  EventHub hub;
  std::vector<std::string> heard;
  auto id = hub.listen("sso-result", [&](const json& p) { heard.push_back("a:" + p.dump()); });
  hub.listen("sso-result", [&](const json& p) { heard.push_back("b:" + p.dump()); });
  hub.listen("launcher-handoff", [&](const json&) { heard.push_back("other"); });

  EXPECT_TRUE(hub.emit("sso-result", "code=1"));
  // The id from the first `listen` removes only listener a; b goes on hearing later emits.
  hub.unlisten(id);
  EXPECT_TRUE(hub.emit("sso-result", nullptr));
  EXPECT_FALSE(hub.emit("bad name", 1));
  // `emit_json` parses its text first; the malformed `[1,` returns false and reaches no listener.
  EXPECT_TRUE(hub.emit_json("sso-result", R"(["x"])"));
  EXPECT_FALSE(hub.emit_json("sso-result", "[1,"));
  EXPECT_EQ(heard,
            (std::vector<std::string>{"a:\"code=1\"", "b:\"code=1\"", "b:null", "b:[\"x\"]"}));
}

TEST(EventHub, ListenersMayEmitWhileBeingCalled) {
  EventHub hub;
  int second = 0;
  // The nested emit runs while "first" is still being delivered, and must still reach its listener
  // exactly once.
  hub.listen("first", [&](const json&) { hub.emit("second", 1); });
  hub.listen("second", [&](const json&) { ++second; });
  hub.emit("first", nullptr);
  EXPECT_EQ(second, 1);
}

TEST(EventHub, PageScriptCarriesNameAndPayloadAsLiterals) {
  EXPECT_EQ(page_event_script("velmor-identity-changed", nullptr),
            "window.__VELMOR_HOST__&&window.__VELMOR_HOST__._dispatch("
            "\"velmor-identity-changed\",null);");
  // Quotes, line separators and script terminators stay inside the string literal.
  std::string script = page_event_script("sso-result", "a\"b\u2028</script>");
  EXPECT_NE(script.find(R"("a\"b\u2028</script>")"), std::string::npos) << script;
}

}  // namespace
}  // namespace velmor::host
