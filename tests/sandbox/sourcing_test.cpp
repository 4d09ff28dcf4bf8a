// 1688 sourcing over HTTP: the simulated authorisation and its state, and the binding rules of
// purchase-order lines.
#include <gtest/gtest.h>

#include <regex>

#include "sandbox_process.h"

namespace velmor::sandbox::testing {
namespace {

class Sourcing : public SignedInApiTest {
 protected:
  Sourcing() : SignedInApiTest("/api/v1/vezade/alibaba") {}

  // The code the consent page (opened without a session) shows for a started authorisation.
  std::string consent_code(const std::string& url) const {
    // The URL is cut at /api/v1/ so the sandbox's own path is requested. sb.call sends no auth
    // headers, like a browser opening the consent page. A URL without /api/v1/ makes substr throw
    // std::out_of_range.
    auto page = sb.call("GET", url.substr(url.find("/api/v1/")));
    EXPECT_EQ(page.status, 200);
    std::smatch m;
    // Only a lowercase hex code inside the auth-code element is taken. With no match the empty
    // string comes back, and the caller asserts against it.
    static const std::regex code(R"(id="auth-code">([0-9a-f]+)<)");
    return std::regex_search(page.text, m, code) ? m[1].str() : std::string();
  }
};

TEST_F(Sourcing, AuthorisationNeedsTheStateItStartedWithOnce) {
  auto start = call("POST", "/oauth/initiate", json::object());
  ASSERT_EQ(start.status, 200) << start.text;
  const std::string state = start.body["state"];
  const std::string code = consent_code(start.body["url"]);
  ASSERT_FALSE(code.empty());

  struct Case {
    json body;
    int status;
  };
  // Each half of the pair is needed: code without state, a forged state, a wrong code and a
  // missing code are all refused. None of them uses up the real pair, which still succeeds below.
  for (const Case& c : std::vector<Case>{{{{"code", code}}, 400},
                                         {{{"code", code}, {"state", "forged"}}, 400},
                                         {{{"code", "0000"}, {"state", state}}, 400},
                                         {{{"state", state}}, 400}}) {
    EXPECT_EQ(call("POST", "/oauth/callback", c.body).status, c.status) << c.body.dump();
  }
  // The real pair succeeds once, in mock mode. The replay below is refused, so a code and state
  // can be used only once.
  auto done = call("POST", "/oauth/callback", {{"code", code}, {"state", state}});
  ASSERT_EQ(done.status, 200) << done.text;
  EXPECT_EQ(done.body["mode"], "mock");
  EXPECT_EQ(call("POST", "/oauth/callback", {{"code", code}, {"state", state}}).status, 400);

  // The new credential must show up in the credential list by its accountId.
  bool listed = false;
  for (const auto& cred : call("GET", "/credentials").body)
    listed = listed || cred["accountId"] == done.body["accountId"];
  EXPECT_TRUE(listed);

  // Another enterprise cannot complete this enterprise's authorisation.
  auto other = call("POST", "/oauth/initiate", json::object());
  const std::string other_code = consent_code(other.body["url"]);
  // A session for the north enterprise holds a valid code and state that this enterprise started,
  // yet its callback is refused.
  auto north = SandboxProcess::auth(sb.login("north", "admin"));
  auto foreign = sb.call_json("POST", "/api/v1/vezade/alibaba/oauth/callback",
                              {{"code", other_code}, {"state", other.body["state"]}}, north);
  EXPECT_EQ(foreign.status, 400);
}

TEST_F(Sourcing, ALineIsBoundOnceAndOnlyABoundLineTakesRefundsAndPayDates) {
  // Refunds need a bound line, so poi-101 refuses one before binding. Unknown entries and
  // credentials answer 404, and a whitespace-only order id answers 400.
  EXPECT_EQ(call("POST", "/entry/poi-101/refund", {{"amount", 5}}).status, 409);
  EXPECT_EQ(call("POST", "/entry/nope/bind", {{"alibabaOrderId", "3301"}}).status, 404);
  EXPECT_EQ(call("POST", "/entry/poi-101/bind", {{"alibabaOrderId", "  "}}).status, 400);
  EXPECT_EQ(
      call("POST", "/entry/poi-101/bind", {{"alibabaOrderId", "3301"}, {"credentialId", "nope"}})
          .status,
      404);

  // Surrounding spaces are trimmed from the order id, and the credential id is stored as the
  // line's alibabaAuth.
  auto bound = call("POST", "/entry/poi-101/bind",
                    {{"alibabaOrderId", " 3301000000000003 "}, {"credentialId", "cred-1"}});
  ASSERT_EQ(bound.status, 200) << bound.text;
  EXPECT_EQ(bound.body["alibabaOrderid"], "3301000000000003");
  EXPECT_EQ(bound.body["alibabaAuth"], "cred-1");
  // Binding over a binding would drop it silently.
  EXPECT_EQ(call("POST", "/entry/poi-101/bind", {{"alibabaOrderId", "3302"}}).status, 409);

  // Pulling logistics for the bound line answers three events and sets logisticsStatus on the
  // line.
  auto pulled = call("POST", "/entry/poi-101/logistics", json::object());
  ASSERT_EQ(pulled.status, 200);
  EXPECT_EQ(pulled.body["events"].size(), 3u);
  EXPECT_EQ(call("GET", "/entry/poi-101/alibaba").body["logisticsStatus"], true);

  // A zero amount, a string amount and the reason x are each refused, while 12.5 with reason
  // quality is accepted.
  for (const json& bad :
       {json{{"amount", 0}}, json{{"amount", "12"}}, json{{"amount", 3}, {"reason", "x"}}})
    EXPECT_EQ(call("POST", "/entry/poi-101/refund", bad).status, 400) << bad.dump();
  EXPECT_EQ(call("POST", "/entry/poi-101/refund", {{"amount", 12.5}, {"reason", "quality"}}).status,
            201);

  // A month of 13 is refused, so pay dates are checked as calendar dates, not only by their shape.
  EXPECT_EQ(call("POST", "/entry/poi-101/settlement/pay-date", {{"payDate", "2026-13-01"}}).status,
            400);
  auto paid = call("POST", "/entry/poi-101/settlement/pay-date", {{"payDate", "2026-12-20"}});
  ASSERT_EQ(paid.status, 200);
  EXPECT_EQ(paid.body["paydate"], "2026-12-20");

  // Unbinding empties the order id, and unbinding a line that is already unbound is refused with
  // 409.
  EXPECT_EQ(call("DELETE", "/entry/poi-101/bind").status, 204);
  EXPECT_EQ(call("GET", "/entry/poi-101/alibaba").body["alibabaOrderid"], "");
  EXPECT_EQ(call("DELETE", "/entry/poi-101/bind").status, 409);
}

TEST_F(Sourcing, AddressesKeepOneDefaultAndAnEditMayClearOptionalFields) {
  // Making aad-002 the default leaves exactly one default across all addresses, and a null
  // postCode clears that field.
  auto patched = call("PATCH", "/addresses/aad-002", {{"isDefault", true}, {"postCode", nullptr}});
  ASSERT_EQ(patched.status, 200) << patched.text;
  EXPECT_TRUE(patched.body["postCode"].is_null());
  int defaults = 0;
  for (const auto& a : call("GET", "/addresses").body) defaults += a["isDefault"] == true ? 1 : 0;
  EXPECT_EQ(defaults, 1);
  // An empty contact name is refused on edit, and a new address that has only a contact name is
  // refused.
  EXPECT_EQ(call("PATCH", "/addresses/aad-002", {{"contactName", ""}}).status, 400);
  EXPECT_EQ(call("POST", "/addresses", {{"contactName", "A"}}).status, 400);
}

TEST_F(Sourcing, AppConfigNeverAnswersTheSecret) {
  // The saved secret comes back only as the flag appSecretSet. The raw text of a later GET must
  // not contain it anywhere.
  auto saved = call("PUT", "/app-config", {{"appKey", "k1"}, {"appSecret", "s3cret"}});
  ASSERT_EQ(saved.status, 200) << saved.text;
  EXPECT_EQ(saved.body["appKey"], "k1");
  EXPECT_EQ(saved.body["appSecretSet"], true);
  EXPECT_EQ(call("GET", "/app-config").text.find("s3cret"), std::string::npos);
}

}  // namespace
}  // namespace velmor::sandbox::testing
