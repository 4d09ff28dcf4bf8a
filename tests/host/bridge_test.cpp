#include "host/bridge.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace velmor::host {
namespace {

using nlohmann::json;

constexpr const char* kApp = "velmor-app://localhost";

// Queues work instead of running it, so a test can see what runs where and when.
class QueueExecutor : public Executor {
 public:
  void post_main(std::function<void()> task) override { main.push_back(std::move(task)); }
  void post_worker(std::function<void()> task) override { worker.push_back(std::move(task)); }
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
  BridgeFixture() : bridge(registry, events, executor, kApp) {
    registry.add({"echo",
                  {{"text", ArgType::String}, {"count", ArgType::Integer, false}},
                  RunOn::MainThread,
                  [this](const json& args) {
                    ++runs;
                    return CommandResult::success(args);
                  }});
    registry.add({"slow", {}, RunOn::Worker, [this](const json&) {
                    ++runs;
                    return CommandResult::failure("session lock busy");
                  }});
    registry.add({"throws", {}, RunOn::MainThread, [](const json&) -> CommandResult {
                    throw std::runtime_error("disk on fire");
                  }});
  }

  // The decoded envelope the page would receive, or null if no reply was made yet.
  json call(std::string_view message, std::string_view origin = kApp) {
    answer = nullptr;
    bridge.handle(origin, message, [this](const std::string& envelope) {
      EXPECT_TRUE(answer.is_null()) << "replied twice";
      answer = json::parse(envelope);
    });
    return answer;
  }

  static std::string invoke(std::string_view command, const json& args) {
    return json{{"kind", "invoke"}, {"command", command}, {"args", args}}.dump();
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
  for (const char* name : {"save_cli_config", "", "ECHO"}) {
    json reply = call(invoke(name, json::object()));
    EXPECT_EQ(reply,
              (json{{"ok", false}, {"error", std::string("Command ") + name + " not found"}}));
  }
}

TEST_F(BridgeFixture, RejectsBadArgumentsBeforeTheCommandRuns) {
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
  EXPECT_EQ(runs, 0);
}

TEST_F(BridgeFixture, BlockingCommandsRunOnTheWorkerAndAnswerOnTheMainThread) {
  EXPECT_TRUE(call(invoke("slow", json::object())).is_null());
  EXPECT_EQ(runs, 0);
  QueueExecutor::drain(executor.worker);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(answer.is_null()) << "answered off the main thread";
  QueueExecutor::drain(executor.main);
  EXPECT_EQ(answer, (json{{"ok", false}, {"error", "session lock busy"}}));
}

TEST_F(BridgeFixture, ExceptionsBecomeRejections) {
  EXPECT_EQ(call(invoke("throws", json::object())),
            (json{{"ok", false}, {"error", "disk on fire"}}));
}

TEST_F(BridgeFixture, RefusesOtherOrigins) {
  for (const char* origin : {"http://127.0.0.1:8787", "https://evil.example", "null", ""}) {
    json reply = call(invoke("echo", {{"text", "hi"}}), origin);
    EXPECT_EQ(reply["ok"], false) << origin;
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(BridgeFixture, RejectsMalformedMessages) {
  for (const char* message : {"", "not json", "[]", "{\"kind\":\"invoke\"}", "{\"kind\":7}",
                              "{\"kind\":\"other\",\"command\":\"echo\"}"}) {
    EXPECT_EQ(call(message), (json{{"ok", false}, {"error", "malformed host message"}})) << message;
  }
}

TEST_F(BridgeFixture, PageEmitsReachHostListenersAndThePage) {
  json heard;
  std::vector<std::string> page;
  events.listen("deep-link://new-url", [&](const json& payload) { heard = payload; });
  events.set_page_sink([&](const std::string& event, const json&) { page.push_back(event); });

  json reply =
      call(json{{"kind", "emit"}, {"event", "deep-link://new-url"}, {"payload", {"a"}}}.dump());
  EXPECT_EQ(reply, (json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(heard, json::array({"a"}));
  EXPECT_EQ(page, std::vector<std::string>{"deep-link://new-url"});

  reply = call(json{{"kind", "emit"}, {"event", "bad name"}, {"payload", 1}}.dump());
  EXPECT_EQ(reply, (json{{"ok", false}, {"error", "invalid event name bad name"}}));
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
  for (const auto& c : cases) {
    json args = valid;
    args.update(c.patch);
    EXPECT_EQ(validate_args("write", schema, args), c.error) << c.patch.dump();
  }
  EXPECT_EQ(validate_args("none", {}, nullptr), std::nullopt);
  EXPECT_EQ(validate_args("none", {}, "text"),
            "invalid args for command `none`: expected an object");
}

}  // namespace
}  // namespace velmor::host
