/*
 * Pins down which inputs classify() turns into a link value. An SSO result yields its query, still
 * percent-encoded. A handoff ticket yields the 40-digit hex ticket, whether it comes from a URL
 * query or from a bare or --handoff= argument. Parameterised suites feed each Case through one
 * test that compares the whole optional result. The scheme helpers are checked on their own:
 * names_our_scheme() looks only at the scheme prefix, while is_registered_scheme_link() also needs
 * a URL of the velmor-supply scheme that parses.
 */
#include "deeplink/classify.h"

#include <gtest/gtest.h>

#include <string>

namespace velmor::deeplink {
namespace {

// Forty hex digits in both letter cases; the tests accept tickets of exactly this length and
// refuse 39 or 41 digits.
const std::string kTicket = "0123456789abcdefABCDEF0123456789abcdef01";
// A second valid ticket, used to show which of several ticket parameters wins.
const std::string kOther = "ffffffffffffffffffffffffffffffffffffffff";

// One input and its expected result; std::nullopt means the input is not recognised.
struct Case {
  std::string input;
  std::optional<LinkValue> expected;
};

LinkValue sso(std::string query) { return {LinkKind::SsoResult, std::move(query)}; }
LinkValue ticket(std::string value) { return {LinkKind::HandoffTicket, std::move(value)}; }

// Lets gtest print a failing parameter as its input text.
void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }

class Classify : public testing::TestWithParam<Case> {};

TEST_P(Classify, RecognisesTheForm) { EXPECT_EQ(classify(GetParam().input), GetParam().expected); }

// Only the lower-case host and path sso/result followed by a query count. Either scheme name
// matches, in any case. Surrounding whitespace and a fragment are dropped. A missing query, a
// trailing slash, the opaque form or another scheme gives nothing.
INSTANTIATE_TEST_SUITE_P(
    SsoResults, Classify,
    testing::Values(Case{"velmor-supply://sso/result?code=abc&state=x", sso("code=abc&state=x")},
                    // The query stays encoded, exactly as received.
                    Case{"velmor-supply://sso/result?code=a%2Bb+c&state=%E5%BC%A0",
                         sso("code=a%2Bb+c&state=%E5%BC%A0")},
                    Case{"velmor-supply://sso/result?", sso("")},
                    // Read as a lenient URL parser reads it: spaces and non-ASCII text encoded.
                    Case{"velmor-supply://sso/result?code=%E4&s=\xe4\xb8\xad\xe6\x96\x87",
                         sso("code=%E4&s=%E4%B8%AD%E6%96%87")},
                    Case{"velmor-supply://sso/result?code=a b", sso("code=a%20b")},
                    Case{" velmor-supply://sso/result?code=a\n", sso("code=a")},
                    Case{"velmor-supply://sso/result?code=1#frag", sso("code=1")},
                    Case{"velmor-vezade://sso/result?code=abc", sso("code=abc")},
                    Case{"Velmor-Supply://sso/result?code=abc", sso("code=abc")},
                    // Tried before the ticket test: a ticket inside an SSO result stays part of it.
                    Case{"velmor-supply://sso/result?ticket=" + kTicket, sso("ticket=" + kTicket)},
                    Case{"velmor-supply://sso/result", std::nullopt},
                    Case{"velmor-supply://SSO/result?code=abc", std::nullopt},
                    Case{"velmor-supply://sso/result/?code=abc", std::nullopt},
                    Case{"velmor-supply://sso/Result?code=abc", std::nullopt},
                    Case{"velmor-supply:sso/result?code=abc", std::nullopt},
                    Case{"velmor-launcher://sso/result?code=abc", std::nullopt},
                    Case{"velmor-vezade://business?view=inventory", std::nullopt}));

// The first ticket parameter holding exactly 40 hex digits wins, in any scheme, and invalid ones
// before it are skipped. Names and values are percent-decoded before the check, so %30 and %31
// supply the first and last digits and %74icket still names the parameter. The name is
// case-sensitive, "+" is not a digit, and a ticket in a fragment or path is not found.
INSTANTIATE_TEST_SUITE_P(
    TicketLinks, Classify,
    testing::Values(
        Case{"velmor-supply://handoff?ticket=" + kTicket, ticket(kTicket)},
        Case{"velmor-supply://handoff?from=\xe5\x90\xaf\xe5\x8a\xa8 \xe5\x99\xa8&ticket=" + kTicket,
             ticket(kTicket)},
        Case{"https://example.com/x?a=1&ticket=" + kTicket + "&ticket=" + kOther, ticket(kTicket)},
        Case{"velmor-supply://handoff?ticket=zz&ticket=" + kTicket, ticket(kTicket)},
        Case{"velmor-supply://handoff?ticket=" + kTicket + "0&ticket=" + kOther, ticket(kOther)},
        Case{"velmor-supply://handoff?ticket=%30123456789abcdefABCDEF0123456789abcdef0%31",
             ticket(kTicket)},
        Case{"velmor-supply://handoff?%74icket=" + kTicket, ticket(kTicket)},
        Case{"velmor-supply://handoff?ticket=" + kTicket.substr(0, 39), std::nullopt},
        Case{"velmor-supply://handoff?ticket=" + kTicket + "0", std::nullopt},
        Case{"velmor-supply://handoff?ticket=" + kTicket.substr(0, 39) + "g", std::nullopt},
        Case{"velmor-supply://handoff?ticket=+" + kTicket.substr(1), std::nullopt},
        Case{"velmor-supply://handoff?Ticket=" + kTicket, std::nullopt},
        Case{"velmor-supply://handoff#ticket=" + kTicket, std::nullopt},
        Case{"velmor-supply://handoff/" + kTicket, std::nullopt}));

// An argument matches only as its whole text, with no trimming: a bare ticket, or --handoff= and a
// ticket. A leading space, an upper-case flag or a space in place of "=" fails.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Classify,
    testing::Values(Case{"--handoff=" + kTicket, ticket(kTicket)}, Case{kTicket, ticket(kTicket)},
                    Case{"--handoff=" + kTicket.substr(0, 39) + "g", std::nullopt},
                    Case{"--handoff=" + kTicket.substr(0, 39), std::nullopt},
                    Case{"--handoff=" + kTicket + "0", std::nullopt},
                    Case{"--HANDOFF=" + kTicket, std::nullopt},
                    Case{"--handoff " + kTicket, std::nullopt},
                    Case{kTicket.substr(0, 39), std::nullopt}, Case{kTicket + "0", std::nullopt},
                    Case{" " + kTicket, std::nullopt}, Case{"/usr/bin/velmor-vezade", std::nullopt},
                    Case{"", std::nullopt}));

// Only the scheme is checked: either name in any case followed by a colon, with nothing required
// after it and no leading space allowed.
TEST(OurScheme, IsNamedByEitherSchemeInAnyCase) {
  for (const char* text : {"velmor-supply://x", "VELMOR-Vezade:y", "velmor-supply:"}) {
    EXPECT_TRUE(names_our_scheme(text)) << text;
  }
  for (const char* text :
       {"velmor-supply", "velmor-launcher://x", " velmor-supply://x", kTicket.c_str()}) {
    EXPECT_FALSE(names_our_scheme(text)) << text;
  }
}

// Only velmor-supply counts here, and the text must parse: a space in the query passes, as the
// lenient parser encodes it, but a space in the host does not.
TEST(RegisteredSchemeLink, IsAnyParsableUrlOfTheRegisteredScheme) {
  EXPECT_TRUE(is_registered_scheme_link("velmor-supply://sso/result"));
  EXPECT_TRUE(is_registered_scheme_link("VELMOR-SUPPLY:anything"));
  EXPECT_FALSE(is_registered_scheme_link("velmor-vezade://sso/result?x"));
  EXPECT_TRUE(is_registered_scheme_link("velmor-supply://sso/result?a b"));
  EXPECT_FALSE(is_registered_scheme_link("velmor-supply://ss o/result"));
  EXPECT_FALSE(is_registered_scheme_link(kTicket));
}

}  // namespace
}  // namespace velmor::deeplink
