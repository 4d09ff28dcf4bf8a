// The session file format: what other products wrote must read back the same, what we write must
// match byte for byte.
#include <gtest/gtest.h>

#include "record.h"
#include "test_support.h"

namespace velmor::session {
namespace {

using testing::fixture;
using testing::read_bytes;

// A fixture file from another product and the effective user key it must yield.
struct FixtureCase {
  const char* file;
  std::optional<std::string> effective_key;  // nothing = must read as no session
};

// Lets gtest print a parameter as its file name.
void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.file; }

class OtherProductFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(OtherProductFixture, ReadsAsTheOtherProductDoes) {
  const auto session =
      parse_session(read_bytes(fixture(std::string("other-product/") + GetParam().file)));
  // A file parses exactly when a key is expected.
  ASSERT_EQ(session.has_value(), GetParam().effective_key.has_value());
  if (session) {
    EXPECT_EQ(effective_user_key(session->fields), *GetParam().effective_key);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, OtherProductFixture,
                         ::testing::Values(FixtureCase{"full.json", "u123:42"},
                                           FixtureCase{"minimal.json", "__legacy__"},
                                           FixtureCase{"org-only.json", ":42"},
                                           FixtureCase{"duplicate-key.json", std::nullopt},
                                           FixtureCase{"missing-updatedBy.json", std::nullopt},
                                           FixtureCase{"truncated.json", std::nullopt},
                                           FixtureCase{"negative-version.json", std::nullopt}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           std::erase(name, '-');
                           return name;
                         });

TEST(SessionFormat, FixtureValuesSurviveTheRead) {
  const auto full = parse_session(read_bytes(fixture("other-product/full.json")));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->fields.scopes,
            (std::vector<std::string>{"launcher:vezade:read", "platform:admin"}));
  // The id token string is carried through unchanged.
  EXPECT_EQ(full->fields.id_token, "eyJhbGciOiJIUzI1NiJ9.eyJlbWFpbCI6ImFAYi5jbiJ9.c2ln");
  EXPECT_EQ(full->updated_at, 1765609200123);

  const auto minimal = parse_session(read_bytes(fixture("other-product/minimal.json")));
  ASSERT_TRUE(minimal);
  // A negative expiresAt is kept as read, and absent scopes read as an empty list.
  EXPECT_EQ(minimal->fields.expires_at, -1);
  EXPECT_TRUE(minimal->fields.scopes.empty());
  EXPECT_FALSE(minimal->fields.id_token || minimal->fields.org_id || minimal->fields.user_key);

  const auto org_only = parse_session(read_bytes(fixture("other-product/org-only.json")));
  ASSERT_TRUE(org_only);
  // INT64_MAX survives the read, and updatedBy unescapes both the quote and the non-ASCII text.
  EXPECT_EQ(org_only->fields.expires_at, INT64_MAX);
  EXPECT_EQ(org_only->fields.updated_by, "供应链助手 \"beta\"/1");
}

TEST(SessionFormat, OtherProductFilesRoundTripByteForByte) {
  // (minimal.json omits an empty `scopes`, which we always write, so it can't round-trip.)
  for (const char* name : {"full.json", "org-only.json"}) {
    SCOPED_TRACE(name);
    const std::string bytes = read_bytes(fixture(std::string("other-product/") + name));
    const auto session = parse_session(bytes);
    ASSERT_TRUE(session);
    // Serializing must reproduce key order, spacing and escapes exactly.
    EXPECT_EQ(serialize_session(*session), bytes);
  }
}

TEST(SessionFormat, EscapesAndNumbersMatchTheExpectedBytes) {
  Session session;
  // The strings cover tab, quote, backslash, a control byte, a slash, a newline and non-ASCII
  // text. INT64_MIN tests the lowest number.
  session.fields.access_token = "tab\there \"quoted\" back\\slash";
  session.fields.refresh_token = "ctl\x01 and /slash\n";
  session.fields.expires_at = INT64_MIN;
  session.fields.user_key = "用户7";
  session.fields.updated_by = "app.example.com";
  EXPECT_EQ(serialize_session(session), read_bytes(fixture("expected-write.json")));
  // The record must also read back equal to the one written.
  EXPECT_EQ(parse_session(serialize_session(session)), session);
}

TEST(SessionFormat, RejectsMistypedOrOutOfRangeValues) {
  const std::string head = R"({"version":1,"accessToken":"a","refreshToken":"r",)";
  const std::string tail = R"(,"updatedAt":1,"updatedBy":"x"})";
  struct Case {
    const char* middle;
    bool valid;
  };
  // expiresAt must be an integer within signed 64-bit: -2^63 passes, while 2^63, 1.5 and "1" fail.
  // scopes must be a list of strings and orgId a string, though null optional keys pass. Unknown
  // keys are ignored, but a duplicate key inside an unknown object still rejects the whole file.
  const Case cases[] = {
      {R"("expiresAt":1)", true},
      {R"("expiresAt":-9223372036854775808)", true},
      {R"("expiresAt":9223372036854775808)", false},
      {R"("expiresAt":1.5)", false},
      {R"("expiresAt":"1")", false},
      {R"("expiresAt":1,"scopes":["a",1])", false},
      {R"("expiresAt":1,"scopes":"a")", false},
      {R"("expiresAt":1,"orgId":42)", false},
      {R"("expiresAt":1,"idToken":null,"orgId":null)", true},
      {R"("expiresAt":1,"extra":{"a":1,"a":2})", false},
      {R"("expiresAt":1,"unknownKey":true)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.middle);
    EXPECT_EQ(parse_session(head + c.middle + tail).has_value(), c.valid);
  }
  // A version of 2^32 is rejected.
  EXPECT_FALSE(parse_session(R"({"version":4294967296,"accessToken":"a","refreshToken":"r",)"
                             R"("expiresAt":1,"updatedAt":1,"updatedBy":"x"})"));
  EXPECT_FALSE(parse_session("[]"));
  // A top-level array and empty input are both no session.
  EXPECT_FALSE(parse_session(""));
}

TEST(SessionFormat, EffectiveUserKey) {
  struct Case {
    std::optional<std::string> user_key, org_id;
    const char* expected;
  };
  // user_key wins when it is non-empty; otherwise the key is ":" followed by orgId when that is
  // non-empty; otherwise it is "__legacy__". Empty strings behave like absent ones.
  const Case cases[] = {
      {"u1", "42", "u1"},     {std::nullopt, "42", ":42"},
      {"", "42", ":42"},      {std::nullopt, std::nullopt, "__legacy__"},
      {"", "", "__legacy__"},
  };
  for (const Case& c : cases) {
    SessionFields fields;
    fields.user_key = c.user_key;
    fields.org_id = c.org_id;
    EXPECT_EQ(effective_user_key(fields), c.expected);
  }
}

TEST(SessionFormat, AuditLineMatchesTheOtherProduct) {
  // The line must equal the fixture's bytes, including key order and the trailing newline.
  EXPECT_EQ(audit_line(1765609300456, 4242, "VelmorLauncher.exe"),
            read_bytes(fixture("other-product/velmor-session.audit.jsonl")));
  // Bytes that are not UTF-8 are replaced, never dropped or written raw.
  EXPECT_EQ(audit_line(1, 2, "bad\xff"),
            "{\"at\":1,\"event\":\"explicit_logout\",\"pid\":2,\"process\":\"bad\xEF\xBF\xBD\"}\n");
}

TEST(SessionFormat, CredentialKeysAndLoggedOutRecord) {
  const auto session = parse_session(read_bytes(fixture("other-product/org-only.json")));
  ASSERT_TRUE(session);
  // Keys come out in a fixed order; the absent idToken is null, and userKey is the effective
  // ":42".
  EXPECT_EQ(credential_to_json(credential_from(*session)).dump(),
            R"({"loggedOut":false,"accessToken":"at","refreshToken":"rt","idToken":null,)"
            R"("expiresAt":9223372036854775807,"orgId":"42","userKey":":42","scopes":[],)"
            R"("updatedBy":"供应链助手 \"beta\"/1","updatedAt":1})");
  // The logged-out record has empty tokens, zero times, a null orgId and updatedBy "logout".
  EXPECT_EQ(credential_to_json(logged_out_credential()).dump(),
            R"({"loggedOut":true,"accessToken":"","refreshToken":"","idToken":null,)"
            R"("expiresAt":0,"orgId":null,"userKey":"","scopes":[],"updatedBy":"logout",)"
            R"("updatedAt":0})");
}

}  // namespace
}  // namespace velmor::session
