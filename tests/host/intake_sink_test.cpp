#include "host/intake_sink.h"

#include <gtest/gtest.h>

namespace velmor::host {
namespace {

using nlohmann::json;

const std::string kTicket = "0123456789abcdef0123456789ABCDEF01234567";

// Intake, the host's sink and a real event hub, with every emitted event recorded in order.
struct IntakeWiring : ::testing::Test {
  IntakeWiring() {
    // These recorders are added before `listen_for_new_urls`. In the open-link test, the deep-link
    // event is therefore recorded before the sso-result event that the intake's listener emits.
    for (const char* name : {"sso-result", "launcher-handoff", "deep-link://new-url"}) {
      events.listen(name, [this, name](const json& payload) {
        emitted.push_back({name, payload});
      });
    }
    listen_for_new_urls(events, intake);
  }

  HostState state;
  EventHub events;
  std::vector<std::string> raises;
  // Declared after `state` and `events` and before `intake`, because the sink is built from the
  // first two and the intake is built from the sink.
  HostIntakeSink sink{state, events,
                      [this](std::string_view token) { raises.emplace_back(token); }};
  deeplink::DeepLinkIntake intake{sink};
  std::vector<std::pair<std::string, json>> emitted;
};

TEST_F(IntakeWiring, StartLinksAreQueuedWithoutAnnouncing) {
  // The first argument is the program path. The link after it is queued and kept as a current
  // link, but nothing is emitted.
  intake.start({"/usr/bin/velmor-vezade", "velmor-supply://sso/result?code=abc&state=x"});
  EXPECT_EQ(state.pending_sso_results.take(), std::vector<std::string>{"code=abc&state=x"});
  EXPECT_EQ(state.current_links.get(),
            std::vector<std::string>{"velmor-supply://sso/result?code=abc&state=x"});
  EXPECT_TRUE(emitted.empty());
}

TEST_F(IntakeWiring, AnOpenedLinkReachesTheNewUrlListenerAndIsAnnounced) {
  intake.open_link("velmor-supply://sso/result?code=1");
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0].first, "deep-link://new-url");
  EXPECT_EQ(emitted[0].second, json({"velmor-supply://sso/result?code=1"}));
  EXPECT_EQ(emitted[1], (std::pair<std::string, json>{"sso-result", "code=1"}));
  EXPECT_EQ(state.pending_sso_results.take(), std::vector<std::string>{"code=1"});
  // An opened link carries no token, so the raise callback gets an empty one.
  EXPECT_EQ(raises, std::vector<std::string>{""});
}

TEST_F(IntakeWiring, ASecondStartQueuesAnnouncesAndRaisesWithItsToken) {
  // The arguments, a directory path and a token. The `--handoff` ticket is queued and announced,
  // and tok-1 is passed to the raise callback.
  intake.on_second_start({{"/usr/bin/velmor-vezade", "--handoff=" + kTicket}, "/home/u", "tok-1"});
  EXPECT_EQ(state.pending_handoff_tickets.take(), std::vector<std::string>{kTicket});
  ASSERT_EQ(emitted.size(), 1u);
  EXPECT_EQ(emitted[0], (std::pair<std::string, json>{"launcher-handoff", kTicket}));
  EXPECT_EQ(raises, std::vector<std::string>{"tok-1"});
}

TEST_F(IntakeWiring, PayloadsThatAreNotUrlListsAreIgnored) {
  for (const json& payload :
       {json("velmor-supply://sso/result?code=1"), json::object(), json({1, 2}), json(nullptr)}) {
    events.emit("deep-link://new-url", payload);
  }
  EXPECT_TRUE(state.pending_sso_results.take().empty());
  EXPECT_TRUE(raises.empty());
}

}  // namespace
}  // namespace velmor::host
