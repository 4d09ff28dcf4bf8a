/*
 * Exercises DeepLinkIntake through a sink that records every call. Links arrive three ways: the
 * first start's arguments, a later start handed over with its token, and a new-url event or opened
 * link. Recognised SSO results and tickets are queued and followed by a raise, but announced as
 * events only outside the first start. Current links are replaced only by a lone registered-scheme
 * link. Because the sink feeds new-url events back to on_new_url_event, a handed-over link is seen
 * twice, and the tests pin that order exactly.
 */
#include "deeplink/intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmor::deeplink {
namespace {

const std::string kTicket = "0123456789abcdefABCDEF0123456789abcdef01";
const std::string kProgram = "/usr/bin/velmor-vezade";

// Records every call in one list so that tests see the order across queues, events and raises.
// Like the host's event hub, it hands "deep-link://new-url" to intake's listener as well.
class RecordingSink : public IntakeSink {
 public:
  // Set by the fixture; when null, events are recorded but not fed back.
  DeepLinkIntake* listener = nullptr;
  // Queue, event, raise and log calls in arrival order; set_current_links is kept apart in
  // current_links.
  std::vector<std::string> calls;
  std::vector<std::string> sso_results;
  std::vector<std::string> tickets;
  std::vector<std::string> current_links;

  void push_sso_result(std::string query) override {
    calls.push_back("queue sso " + query);
    sso_results.push_back(std::move(query));
  }
  void push_handoff_ticket(std::string ticket) override {
    calls.push_back("queue ticket " + ticket);
    tickets.push_back(std::move(ticket));
  }
  void set_current_links(std::vector<std::string> links) override {
    current_links = std::move(links);
  }
  void emit(std::string_view event, std::string json_payload) override {
    calls.push_back("emit " + std::string(event) + " " + json_payload);
    // Feeding the event back in makes a handled link pass through on_new_url_event as it would
    // through the host.
    if (listener && event == kNewUrlEvent) listener->on_new_url_event(json_payload);
  }
  void raise_main_window(std::string_view token) override {
    calls.push_back("raise " + std::string(token));
  }
  void log(std::string message) override { calls.push_back("log " + message); }
};

using Calls = std::vector<std::string>;

class Intake : public testing::Test {
 protected:
  // The sink's listener must be set before any test calls intake.
  Intake() { sink.listener = &intake; }

  RecordingSink sink;
  DeepLinkIntake intake{sink};
};

// The start link is queued and the window raised with an empty token, but no event is emitted at
// start.
TEST_F(Intake, StartQueuesTheStartLinkWithoutAnnouncing) {
  intake.start({kProgram, "velmor-supply://sso/result?code=abc&state=x"});
  EXPECT_EQ(sink.calls, (Calls{"queue sso code=abc&state=x", "raise "}));
  EXPECT_EQ(sink.current_links, Calls{"velmor-supply://sso/result?code=abc&state=x"});
}

// Current links are set only from exactly one argument after the program, and only for the
// velmor-supply scheme. These starts queue nothing and raise nothing, not even the SSO link that
// comes with a second argument.
TEST_F(Intake, StartKeepsOnlyASingleRegisteredSchemeArgumentAsCurrentLink) {
  intake.start({kProgram, "velmor-vezade://business?view=inventory"});
  EXPECT_TRUE(sink.current_links.empty());
  intake.start({kProgram, "velmor-supply://sso/result?code=1", "--verbose"});
  EXPECT_TRUE(sink.current_links.empty());
  intake.start({kProgram, "velmor-supply://business?view=inventory"});
  EXPECT_EQ(sink.current_links, Calls{"velmor-supply://business?view=inventory"});
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(Intake, StartQueuesTicketArgumentsWithoutAnnouncing) {
  intake.start({kProgram, "--handoff=" + kTicket});
  intake.start({kProgram, "--verbose", kTicket});
  // A ticket link taken as the start link is queued once, not again as an argument.
  intake.start({kProgram, "velmor-supply://handoff?ticket=" + kTicket});
  EXPECT_EQ(sink.tickets, (Calls{kTicket, kTicket, kTicket}));
  for (const auto& call : sink.calls) EXPECT_FALSE(call.starts_with("emit")) << call;
}

// The payload is a JSON array. Each recognised URL is queued, announced and followed by its own
// raise, in order, and a URL that is neither an SSO result nor a ticket is passed over.
TEST_F(Intake, NewUrlEventAnnouncesEveryRecognisedUrl) {
  intake.on_new_url_event(
      R"(["velmor-supply://sso/result?code=1", "velmor-vezade://business?view=x",
                              "velmor-supply://handoff?ticket=)" +
      kTicket + R"("])");
  EXPECT_EQ(sink.calls, (Calls{"queue sso code=1", R"(emit sso-result "code=1")", "raise ",
                               "queue ticket " + kTicket,
                               "emit launcher-handoff \"" + kTicket + "\"", "raise "}));
}

// An empty query is announced, so the page learns of the result, but nothing is queued.
TEST_F(Intake, EmptySsoQueryIsAnnouncedButNotQueued) {
  intake.on_new_url_event(R"(["velmor-supply://sso/result?"])");
  EXPECT_EQ(sink.calls, (Calls{R"(emit sso-result "")", "raise "}));
}

// Trailing text after the array makes the whole payload invalid. An SSO link without a query is
// not recognised, so no call is made.
TEST_F(Intake, InvalidPayloadIsIgnored) {
  intake.on_new_url_event(R"(["velmor-supply://sso/result?code=1"] x)");
  intake.on_new_url_event(R"(["velmor-supply://sso/result"])");
  EXPECT_TRUE(sink.calls.empty());
}

// No duplicate check: each opening queues and announces the ticket again.
TEST_F(Intake, SameTicketOpenedTwiceIsQueuedAndAnnouncedTwice) {
  intake.open_link("velmor-supply://handoff?ticket=" + kTicket);
  intake.open_link("velmor-supply://handoff?ticket=" + kTicket);
  EXPECT_EQ(sink.tickets, (Calls{kTicket, kTicket}));
  EXPECT_EQ(
      std::count(sink.calls.begin(), sink.calls.end(), "emit launcher-handoff \"" + kTicket + "\""),
      2);
}

// open_link records the link and announces it as a new-url event, and the listener then finds
// nothing to queue. A link of another scheme is neither recorded nor announced.
TEST_F(Intake, OpenLinkRecordsAndAnnouncesTheLink) {
  intake.open_link("velmor-supply://business?view=inventory");
  EXPECT_EQ(sink.current_links, Calls{"velmor-supply://business?view=inventory"});
  EXPECT_EQ(sink.calls,
            Calls{R"(emit deep-link://new-url ["velmor-supply://business?view=inventory"])"});
  intake.open_link("https://example.com/?ticket=" + kTicket);
  EXPECT_EQ(sink.calls.size(), 1u);
}

// The handed-over token goes only to the final raise; the listener's raise gets an empty one.
TEST_F(Intake, SecondStartWithALinkHandlesItTwiceAndRaisesLastWithTheToken) {
  intake.on_second_start({{kProgram, "velmor-supply://sso/result?code=abc"}, "/home/u", "tok-1"});
  EXPECT_EQ(sink.calls,
            (Calls{R"(emit deep-link://new-url ["velmor-supply://sso/result?code=abc"])",
                   // through the listener of the event
                   "queue sso code=abc", R"(emit sso-result "code=abc")", "raise ",
                   // as an argument
                   "queue sso code=abc", R"(emit sso-result "code=abc")", "raise tok-1"}));
  EXPECT_EQ(sink.current_links, Calls{"velmor-supply://sso/result?code=abc"});
}

// Each argument is queued and announced, but the window is raised once, at the end. Tickets given
// as arguments do not become current links.
TEST_F(Intake, SecondStartAnnouncesEveryArgument) {
  intake.on_second_start({{kProgram, "--handoff=" + kTicket, kTicket}, "/", ""});
  EXPECT_EQ(
      sink.calls,
      (Calls{"queue ticket " + kTicket, "emit launcher-handoff \"" + kTicket + "\"",
             "queue ticket " + kTicket, "emit launcher-handoff \"" + kTicket + "\"", "raise "}));
  EXPECT_TRUE(sink.current_links.empty());
}

// Each unmatched argument still ends in a raise with the token. A velmor-supply link that parses
// is also announced as a new-url event, even though classify finds nothing in it.
TEST_F(Intake, SecondStartRaisesTheWindowEvenWhenNothingMatched) {
  for (const std::string& argument :
       {std::string("velmor-supply://sso/result"), kTicket.substr(0, 39), kTicket + "0",
        "--handoff=" + kTicket.substr(0, 39) + "x"}) {
    sink.calls.clear();
    intake.on_second_start({{kProgram, argument}, "/", "t"});
    Calls expected{"raise t"};
    if (argument.starts_with("velmor-supply:")) {
      expected.insert(expected.begin(), R"(emit deep-link://new-url [")" + argument + R"("])");
    }
    EXPECT_EQ(sink.calls, expected) << argument;
  }
  sink.calls.clear();
  // A start with only the program still raises the window.
  intake.on_second_start({{kProgram}, "/", ""});
  EXPECT_EQ(sink.calls, Calls{"raise "});
}

// Typed spaces and non-ASCII bytes come out percent-encoded in the current link, the queued query
// and the event.
TEST_F(Intake, LinksWithSpacesOrNonAsciiTextArriveEncoded) {
  const std::string typed = "velmor-supply://sso/result?code=%E4&s=\xe4\xb8\xad\xe6\x96\x87 x";
  const std::string link = "velmor-supply://sso/result?code=%E4&s=%E4%B8%AD%E6%96%87%20x";
  const std::string query = "code=%E4&s=%E4%B8%AD%E6%96%87%20x";

  intake.start({kProgram, typed});
  EXPECT_EQ(sink.current_links, Calls{link});
  EXPECT_EQ(sink.calls, (Calls{"queue sso " + query, "raise "}));

  sink.calls.clear();
  intake.on_second_start({{kProgram, typed}, "/", ""});
  EXPECT_EQ(sink.calls.front(), R"(emit deep-link://new-url [")" + link + R"("])");
  // Three queued copies: one from the start, then two from the second start, through the listener
  // and as an argument.
  EXPECT_EQ(sink.sso_results, (Calls{query, query, query}));

  sink.calls.clear();
  intake.open_link("velmor-supply://business?view=\xe5\xba\x93\xe5\xad\x98");
  EXPECT_EQ(
      sink.calls,
      Calls{R"(emit deep-link://new-url ["velmor-supply://business?view=%E5%BA%93%E5%AD%98"])"});
}

TEST_F(Intake, RefusedLinksAreLoggedWithoutTheirQuery) {
  const std::string refused = "velmor-supply://ss o/result?code=secret#frag";
  // The log keeps scheme, host and path but drops query and fragment, giving only the link's full
  // size in bytes.
  const std::string line =
      "log ignored a link that is not a valid URL: velmor-supply://ss o/result (" +
      std::to_string(refused.size()) + " bytes)";
  intake.start({kProgram, refused});
  EXPECT_EQ(sink.calls, Calls{line});
  sink.calls.clear();
  // Only the refused link of our scheme is logged; velmor-launcher and --verbose pass silently,
  // and the window is still raised.
  intake.on_second_start({{kProgram, refused, "velmor-launcher://x y", "--verbose"}, "/", ""});
  EXPECT_EQ(sink.calls, (Calls{line, "raise "}));
  sink.calls.clear();
  intake.open_link(refused);
  EXPECT_EQ(sink.calls, Calls{line});
  EXPECT_TRUE(sink.current_links.empty());
}

// An empty query is announced on both passes and never queued.
TEST_F(Intake, SecondStartWithAnEmptySsoQueryAnnouncesTwice) {
  intake.on_second_start({{kProgram, "velmor-supply://sso/result?"}, "/", ""});
  EXPECT_TRUE(sink.sso_results.empty());
  EXPECT_EQ(std::count(sink.calls.begin(), sink.calls.end(), R"(emit sso-result "")"), 2);
}

}  // namespace
}  // namespace velmor::deeplink
