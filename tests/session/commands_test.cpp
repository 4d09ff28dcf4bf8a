// The host command handlers: argument checking (null = absent) and the store's answers.
#include <gtest/gtest.h>

#include "commands.h"
#include "store.h"
#include "test_support.h"

namespace velmor::session {
namespace {

using json = nlohmann::json;

// Only the required keys; every optional key is left out so that single cases can add or replace
// one.
json base_args() {
  return {{"accessToken", "a"},
          {"refreshToken", "r"},
          {"expiresAt", 1765612800000},
          {"scopes", json::array({"s1"})},
          {"updatedBy", "app.example.com"}};
}

// args is taken by value, so each case gets its own copy with one key set.
json with(json args, const std::string& key, json value) {
  args[key] = std::move(value);
  return args;
}

TEST(WriteArguments, NullCountsAsAbsentForEveryOptionalKey) {
  json args = base_args();
  args["idToken"] = nullptr;
  args["orgId"] = nullptr;
  args["userKey"] = nullptr;
  args["expectedSession"] = nullptr;
  auto parsed = parse_write_arguments(args);
  ASSERT_TRUE(std::holds_alternative<WriteRequest>(parsed)) << std::get<std::string>(parsed);
  const WriteRequest& request = std::get<WriteRequest>(parsed);
  // Null idToken, orgId and userKey leave the three optional fields empty.
  EXPECT_FALSE(request.fields.id_token || request.fields.org_id || request.fields.user_key);
  EXPECT_FALSE(request.guard) << "null expectedSession is an unconditional write";

  // The page sends an all-null guard for "I saw no session": a guard with every key absent.
  args["expectedSession"] = {{"accessToken", nullptr},
                             {"refreshToken", nullptr},
                             {"userKey", nullptr},
                             {"updatedAt", nullptr}};
  parsed = parse_write_arguments(args);
  ASSERT_TRUE(std::holds_alternative<WriteRequest>(parsed)) << std::get<std::string>(parsed);
  // A guard with every key absent still exists, which differs from no guard at all. The handler
  // test below shows such a guard loses once a session is stored.
  ASSERT_TRUE(std::get<WriteRequest>(parsed).guard);
  EXPECT_TRUE(std::get<WriteRequest>(parsed).guard->all_absent());
}

TEST(WriteArguments, CarriesEveryField) {
  json args = base_args();
  args["idToken"] = "id";
  args["orgId"] = "42";
  args["userKey"] = "u1";
  // A negative expiresAt is accepted: only the integer type and its signed 64-bit range are
  // checked.
  args["expiresAt"] = -5;
  // INT64_MAX still fits a signed 64-bit value; refreshToken is left out of the guard, so the
  // guard's refresh_token stays empty.
  args["expectedSession"] = {{"accessToken", "ga"}, {"updatedAt", 9223372036854775807LL}};
  const auto parsed = parse_write_arguments(args);
  ASSERT_TRUE(std::holds_alternative<WriteRequest>(parsed)) << std::get<std::string>(parsed);
  const WriteRequest& request = std::get<WriteRequest>(parsed);
  EXPECT_EQ(request.fields.access_token, "a");
  EXPECT_EQ(request.fields.refresh_token, "r");
  EXPECT_EQ(request.fields.id_token, "id");
  EXPECT_EQ(request.fields.expires_at, -5);
  EXPECT_EQ(request.fields.org_id, "42");
  EXPECT_EQ(request.fields.user_key, "u1");
  EXPECT_EQ(request.fields.scopes, std::vector<std::string>{"s1"});
  EXPECT_EQ(request.fields.updated_by, "app.example.com");
  ASSERT_TRUE(request.guard);
  EXPECT_EQ(request.guard->access_token, "ga");
  EXPECT_FALSE(request.guard->refresh_token);
  EXPECT_EQ(request.guard->updated_at, INT64_MAX);
}

TEST(WriteArguments, RejectsMissingOrMistypedArguments) {
  json missing_scopes = base_args();
  missing_scopes.erase("scopes");
  // Each message names the offending key and the expected shape. 9223372036854775808 is 2^63, one
  // past INT64_MAX: it fits unsigned but not signed 64-bit.
  const std::pair<json, std::string> cases[] = {
      {json::array(), "invalid arguments: expected an object"},
      {with(base_args(), "accessToken", nullptr), "invalid argument accessToken: expected present"},
      {missing_scopes, "invalid argument scopes: expected present"},
      {with(base_args(), "expiresAt", 1.5), "invalid argument expiresAt: expected an integer"},
      {with(base_args(), "expiresAt", "1"), "invalid argument expiresAt: expected an integer"},
      {with(base_args(), "expiresAt", 9223372036854775808ULL),
       "invalid argument expiresAt: expected a signed 64-bit integer"},
      {with(base_args(), "scopes", json::array({1})),
       "invalid argument scopes: expected a list of strings"},
      {with(base_args(), "orgId", 42), "invalid argument orgId: expected a string"},
      {with(base_args(), "expectedSession", "x"),
       "invalid argument expectedSession: expected an object"},
      {with(base_args(), "expectedSession", {{"updatedAt", "1"}}),
       "invalid argument expectedSession.updatedAt: expected an integer"},
  };
  for (const auto& [args, text] : cases) {
    SCOPED_TRACE(args.dump());
    const auto parsed = parse_write_arguments(args);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_EQ(std::get<std::string>(parsed), text);
  }
}

class CommandsTest : public testing::RuntimeDirTest {};

TEST_F(CommandsTest, ReadWriteClearThroughTheHandlers) {
  EXPECT_EQ(read_session_credential(), nullptr);

  json args = base_args();
  args["orgId"] = "42";
  // A guard with only a null accessToken counts as "saw no session", since missing keys count as
  // absent.
  args["expectedSession"] = {{"accessToken", nullptr}};
  CommandResult result = write_session_credential(args);
  ASSERT_FALSE(result.rejection) << *result.rejection;
  // Success is no rejection and a JSON null answer.
  EXPECT_EQ(result.answer, nullptr);

  const json credential = read_session_credential();
  EXPECT_EQ(credential["loggedOut"], false);
  // No userKey was sent, so the reported key is the effective one, ":" followed by orgId, giving
  // ":42"; the absent idToken reads as null.
  EXPECT_EQ(credential["userKey"], ":42");
  EXPECT_EQ(credential["idToken"], nullptr);

  // The same all-absent guard now loses: a session exists.
  result = write_session_credential(args);
  EXPECT_EQ(result.rejection, "session changed");

  // A guard that matches the stored record on all four keys, including the updatedAt just read
  // back, lets the write through.
  args["expectedSession"] = {{"accessToken", "a"},
                             {"refreshToken", "r"},
                             {"userKey", ":42"},
                             {"updatedAt", credential["updatedAt"]}};
  args["accessToken"] = "a2";
  result = write_session_credential(args);
  EXPECT_FALSE(result.rejection);

  result = clear_session_credential();
  EXPECT_FALSE(result.rejection);
  // Clearing leaves a logged-out record rather than a null read.
  EXPECT_EQ(read_session_credential()["loggedOut"], true);

  // Argument errors reach the caller as the handler's rejection text.
  EXPECT_EQ(write_session_credential(with(base_args(), "scopes", "x")).rejection,
            "invalid argument scopes: expected a list of strings");
}

}  // namespace
}  // namespace velmor::session
