/*
 * Drives a Bridge through `handle` with JSON messages built the way the page sends them, and
 * checks the envelope it replies with. The fixture registers three commands: one on the main
 * thread, one on the worker and one that throws. Its QueueExecutor holds posted tasks, so each
 * test decides when each thread's work runs. `call()` captures the single reply to one message,
 * which tests compare against `{ok, value}` or `{ok:false, error}` envelopes. The cases cover
 * command allowlisting, argument checks before any handler runs, origin and key checks, message
 * shape, and events the page emits into EventHub.
 */
#include "host/bridge.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace velmor::host {
namespace {

using nlohmann::json;

constexpr const char* kApp = "velmor-app://localhost";
// Every well-formed message carries this key. The frame test uses a near copy of it to show that
// only an exact match is accepted.
constexpr const char* kKey = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Queues work instead of running it, so a test can see what runs where and when.
class QueueExecutor : public Executor {
 public:
  void post_main(std::function<void()> task) override { main.push_back(std::move(task)); }
  void post_worker(std::function<void()> task) override { worker.push_back(std::move(task)); }
  // Each task is moved out and popped before it runs, so a task that posts to the same queue is
  // run by this loop as well. The loop ends only once the queue stays empty.
  static void drain(std::deque<std::function<void()>>& queue) {
    while (!queue.empty()) {
      auto task = std::move(queue.front());
      queue.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> main, worker;
};

struct BridgeFixture : ::testing::Test {
  // `bridge` is declared after `registry`, `events` and `executor`, so those members are already
  // constructed when they are passed in here.
  BridgeFixture() : bridge(registry, events, executor, kApp, kKey) {
    // `text` is required and `count` is optional, since the third field is false. The handler
    // echoes its arguments back, so a reply shows exactly what passed validation.
    registry.add({"echo",
                  {{"text", ArgType::String}, {"count", ArgType::Integer, false}},
                  RunOn::MainThread,
                  [this](const json& args) {
                    ++runs;
                    return CommandResult::success(args);
                  }});
    // Runs on the worker and fails, so a test can check that even a failure is answered only after
    // the main queue is drained.
    registry.add({"slow", {}, RunOn::Worker, [this](const json&) {
                    ++runs;
                    return CommandResult::failure("session lock busy");
                  }});
    // Throws instead of returning, to show that the bridge turns the exception's message into a
    // rejection.
    registry.add({"throws", {}, RunOn::MainThread, [](const json&) -> CommandResult {
                    throw std::runtime_error("disk on fire");
                  }});
  }

  // The decoded envelope the page would receive, or null if no reply was made yet.
  json call(std::string_view message, std::string_view origin = kApp) {
    // Reset so that a reply from an earlier call is not mistaken for this one. A worker command
    // leaves `answer` null here, and the callback fills it later when the main queue runs.
    answer = nullptr;
    bridge.handle(origin, message, [this](const std::string& envelope) {
      EXPECT_TRUE(answer.is_null()) << "replied twice";
      answer = json::parse(envelope);
    });
    return answer;
  }

  // Builds an invoke message signed with kKey, in the same shape the page's script sends.
  static std::string invoke(std::string_view command, const json& args) {
    return json{{"kind", "invoke"}, {"key", kKey}, {"command", command}, {"args", args}}.dump();
  }
  static std::string emit(std::string_view event, const json& payload) {
    return json{{"kind", "emit"}, {"key", kKey}, {"event", event}, {"payload", payload}}.dump();
  }

  CommandRegistry registry;
  EventHub events;
  QueueExecutor executor;
  Bridge bridge;
  int runs = 0;
  json answer;
};

TEST_F(BridgeFixture, AnswersAListedCommand) {
  json reply = call(invoke("echo", {{"text", "hi"}}));
  EXPECT_EQ(reply, (json{{"ok", true}, {"value", {{"text", "hi"}}}}));
}

TEST_F(BridgeFixture, RefusesUnlistedCommandsWithTheirName) {
  // Includes the empty name and an upper-case form of a listed name, so lookup must be exact and
  // case-sensitive.
  for (const char* name : {"save_cli_config", "", "ECHO"}) {
    json reply = call(invoke(name, json::object()));
    EXPECT_EQ(reply,
              (json{{"ok", false}, {"error", std::string("Command ") + name + " not found"}}));
  }
}

TEST_F(BridgeFixture, RejectsBadArgumentsBeforeTheCommandRuns) {
  // Each entry breaks echo's schema in a different way: missing text, null text, a number for
  // text, count as text, a fractional count, and an array instead of an object.
  const json bad[] = {
      json::object(),
      {{"text", nullptr}},
      {{"text", 5}},
      {{"text", "x"}, {"count", "5"}},
      {{"text", "x"}, {"count", 1.5}},
      json::array({"x"}),
  };
  for (const json& args : bad) {
    SCOPED_TRACE(args.dump());
    json reply = call(invoke("echo", args));
    EXPECT_EQ(reply["ok"], false);
    EXPECT_NE(reply["error"].get<std::string>().find("command `echo`"), std::string::npos);
  }
  // The count stays 0 because validation rejects every case before the handler is reached.
  EXPECT_EQ(runs, 0);
}

TEST_F(BridgeFixture, BlockingCommandsRunOnTheWorkerAndAnswerOnTheMainThread) {
  // A worker command only posts its work and returns without replying, so `call()` yields null.
  EXPECT_TRUE(call(invoke("slow", json::object())).is_null());
  EXPECT_EQ(runs, 0);
  QueueExecutor::drain(executor.worker);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(answer.is_null()) << "answered off the main thread";
  // Only the task the worker posted to the main queue delivers the envelope, and it carries the
  // handler's failure text.
  QueueExecutor::drain(executor.main);
  EXPECT_EQ(answer, (json{{"ok", false}, {"error", "session lock busy"}}));
}

TEST_F(BridgeFixture, ExceptionsBecomeRejections) {
  EXPECT_EQ(call(invoke("throws", json::object())),
            (json{{"ok", false}, {"error", "disk on fire"}}));
}

TEST_F(BridgeFixture, RefusesOtherOrigins) {
  // A loopback http origin, another https origin, the literal "null" origin and an empty one. None
  // of them equals kApp, and each is refused.
  for (const char* origin : {"http://127.0.0.1:8787", "https://evil.example", "null", ""}) {
    json reply = call(invoke("echo", {{"text", "hi"}}), origin);
    EXPECT_EQ(reply["ok"], false) << origin;
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(BridgeFixture, RejectsMalformedMessages) {
  const std::string key = kKey;
  // Empty text, non-JSON, a non-object, a non-string kind, an invoke with a key but no command or
  // args, and an unknown kind. All of them get the same generic error.
  const std::string messages[] = {
      "",
      "not json",
      "[]",
      R"({"kind":7})",
      R"({"kind":"invoke","key":")" + key + R"("})",
      R"({"kind":"other","key":")" + key + R"(","command":"echo"})",
  };
  for (const std::string& message : messages) {
    EXPECT_EQ(call(message), (json{{"ok", false}, {"error", "malformed host message"}})) << message;
  }
}

TEST_F(BridgeFixture, PageEmitsReachHostListenersAndThePage) {
  json heard;
  std::vector<std::string> page;
  events.listen("velmor-page-note", [&](const json& payload) { heard = payload; });
  events.set_page_sink([&](const std::string& event, const json&) { page.push_back(event); });

  // A successful emit answers with a null value and reaches both the host listener and the page
  // sink.
  EXPECT_EQ(call(emit("velmor-page-note", {"a"})), (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(heard, json::array({"a"}));
  EXPECT_EQ(page, std::vector<std::string>{"velmor-page-note"});

  // The space makes the name invalid, and the error message repeats the name.
  EXPECT_EQ(call(emit("bad name", 1)),
            (json{{"ok", false}, {"error", "invalid event name bad name"}}));
}

TEST_F(BridgeFixture, TheHostsOwnEventsAreNotAcceptedFromThePage) {
  // A page-made "deep-link://new-url" would reach link intake and queue forged SSO results.
  int heard = 0;
  std::vector<std::string> page;
  events.set_page_sink([&](const std::string& event, const json&) { page.push_back(event); });
  for (const char* event : {"deep-link://new-url", "sso-result", "launcher-handoff",
                            "velmor-session-changed", "velmor-identity-changed"}) {
    SCOPED_TRACE(event);
    events.listen(event, [&](const json&) { ++heard; });
    EXPECT_EQ(call(emit(event, {"velmor-supply://sso/result?code=forged"})),
              (json{{"ok", false}, {"error", std::string("the page may not emit ") + event}}));
  }
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(page.empty());
}

TEST_F(BridgeFixture, MessagesWithoutThePagesKeyComeFromFramesInsideItAndAreRefused) {
  const json refused = {{"ok", false},
                        {"error", "messages from frames inside the page are not accepted"}};
  json message = json::parse(invoke("echo", {{"text", "hi"}}));
  // An absent key, an empty key, a near copy of kKey and a non-string key all count as coming from
  // a frame. `message` is reused, so each pass either erases or overwrites its key.
  for (const json& key : {json(), json(""), json("0f1e2d3c4b5a69788796a5b4c3d2e1f1"), json(7)}) {
    SCOPED_TRACE(key.dump());
    if (key.is_null()) {
      message.erase("key");
    } else {
      message["key"] = key;
    }
    EXPECT_EQ(call(message.dump()), refused);
  }
  json note = json::parse(emit("velmor-page-note", 1));
  note.erase("key");
  EXPECT_EQ(call(note.dump()), refused);
  EXPECT_EQ(runs, 0);

  // A bridge without a key accepts nothing.
  Bridge keyless(registry, events, executor, kApp, "");
  json answer;
  // This message's key equals the bridge's own empty key and is still refused, so an empty key
  // matches nothing.
  keyless.handle(kApp, R"({"kind":"invoke","key":"","command":"echo","args":{"text":"x"}})",
                 [&](const std::string& envelope) { answer = json::parse(envelope); });
  EXPECT_EQ(answer, refused);
}

TEST(BridgeKey, IsFreshForEveryWindow) {
  const std::string key = new_bridge_key();
  // The key is 32 lowercase hex characters, and a second call gives a different value.
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(new_bridge_key(), key);
}

TEST(ArgumentSchema, NestedObjectsAndOptionalKeys) {
  // The shape of a session write, the most demanding command argument.
  const ArgSchema schema = {
      {"accessToken", ArgType::String},
      {"expiresAt", ArgType::Integer},
      {"scopes", ArgType::StringList},
      {"idToken", ArgType::String, false},
      {"ratio", ArgType::Number, false},
      {"remember", ArgType::Boolean, false},
      {"expectedSession",
       ArgType::Object,
       false,
       {{"accessToken", ArgType::String}, {"updatedAt", ArgType::Integer}}},
  };
  // `valid` has only the required keys. Each case merges its patch over a copy, so a patch can add
  // optional keys, replace values or set a key to null.
  const json valid = {
      {"accessToken", "a"}, {"expiresAt", 1700000000000}, {"scopes", json::array()}};
  const struct {
    json patch;
    std::optional<std::string> error;
  } cases[] = {
      {json::object(), std::nullopt},
      {{{"idToken", nullptr}, {"expectedSession", nullptr}}, std::nullopt},
      {{{"ratio", 2}, {"remember", true}}, std::nullopt},
      {{{"expectedSession", {{"accessToken", "a"}, {"updatedAt", -5}}}}, std::nullopt},
      {{{"extra", "ignored"}}, std::nullopt},
      {{{"scopes", {"a", 1}}},
       "invalid args `scopes` for command `write`: expected a list of strings"},
      {{{"expiresAt", 9223372036854775808ull}},
       "invalid args `expiresAt` for command `write`: expected a 64-bit integer"},
      {{{"expiresAt", -9223372036854775807ll}}, std::nullopt},
      {{{"remember", "yes"}}, "invalid args `remember` for command `write`: expected a boolean"},
      {{{"expectedSession", {{"accessToken", "a"}}}},
       "invalid args `expectedSession.updatedAt` for command `write`: missing required key "
       "expectedSession.updatedAt"},
      {{{"expectedSession", "guard"}},
       "invalid args `expectedSession` for command `write`: expected an object"},
      {{{"accessToken", nullptr}},
       "invalid args `accessToken` for command `write`: missing required key accessToken"},
  };
  // `update` replaces top-level keys, so a required key set to null is reported as missing, while
  // null for an optional key passes. For example, expiresAt 9223372036854775808 is one above the
  // largest signed 64-bit value and is rejected, while -9223372036854775807 fits and passes.
  for (const auto& c : cases) {
    json args = valid;
    args.update(c.patch);
    EXPECT_EQ(validate_args("write", schema, args), c.error) << c.patch.dump();
  }
  // A schema with no keys accepts null arguments but rejects a string.
  EXPECT_EQ(validate_args("none", {}, nullptr), std::nullopt);
  EXPECT_EQ(validate_args("none", {}, "text"),
            "invalid args for command `none`: expected an object");
}

}  // namespace
}  // namespace velmor::host
