/*
 * Registers the session commands on a CommandRegistry with a HostState and runs them the way the
 * bridge would, against a session store pointed at a fresh temporary directory. The tests check
 * which commands exist and which thread each one asks for, and run a write, read and clear cycle
 * through the store. They also check that argument checks refuse mistyped writes before any file
 * is written, and that the take commands empty the pending queues held in HostState. SetUp sets
 * the directory variable before it registers the commands.
 */
#include "host/session_commands.h"

#include <stdlib.h>

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "store.h"

namespace velmor::host {
namespace {

using nlohmann::json;

// Builds write arguments for a signed-in user. `extra` is merged on top, so a test can override,
// add or null out any top-level key.
json signed_in(json extra = json::object()) {
  json args = {{"accessToken", "at-1"},
               {"refreshToken", "rt-1"},
               {"expiresAt", 1900000000000},
               {"orgId", "org-7"},
               {"scopes", {"launcher:vezade:read"}},
               {"updatedBy", "velmor-vezade"}};
  args.update(extra);
  return args;
}

// Each test writes the shared session into a private runtime directory.
struct SessionCommands : ::testing::Test {
  void SetUp() override {
#ifdef _WIN32
    // Tries random directory names until `create_directory` succeeds; it returns false when the
    // name already exists.
    std::random_device random;
    do {
      dir = std::filesystem::temp_directory_path() /
            ("velmor-host-session." + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir));
    // On Windows the variable is set by its literal name, with a wide-character path.
    ASSERT_EQ(::_wputenv_s(L"VELMOR_SESSION_RUNTIME_DIR", dir.c_str()), 0);
#else
    // `mkdtemp` replaces the XXXXXX in place, so `pattern` then holds the name of the directory it
    // created.
    char pattern[] = "/tmp/velmor-host-session.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    ::setenv(session::kRuntimeDirVariable, dir.c_str(), 1);
#endif
    register_session_commands(registry, state);
  }
  void TearDown() override {
#ifdef _WIN32
    ::_wputenv_s(L"VELMOR_SESSION_RUNTIME_DIR", L"");
#else
    ::unsetenv(session::kRuntimeDirVariable);
#endif
    // Removes the session file and anything else the store left in the directory.
    std::filesystem::remove_all(dir);
  }

  // What the bridge does: look the command up, check the arguments, run the handler.
  CommandResult run(std::string_view name, const json& args = json::object()) {
    // An unknown name gets the same message text the bridge uses for a missing command.
    const Command* command = registry.find(name);
    if (command == nullptr) return CommandResult::failure(command_not_found(name));
    // `validate_args` returns a string only on failure, and any string here stops the handler from
    // running.
    if (auto error = validate_args(name, command->args, args)) {
      return CommandResult::failure(*error);
    }
    return command->handler(args);
  }

  std::filesystem::path session_file() const { return dir / "velmor-session.json"; }

  std::filesystem::path dir;
  CommandRegistry registry;
  HostState state;
};

TEST_F(SessionCommands, OnlyTheFiveCommandsAreListed) {
  // Exactly these five, in alphabetical order. Any other name, even a plausible one, is not found.
  EXPECT_EQ(registry.names(),
            (std::vector<std::string>{"clear_session_credential", "read_session_credential",
                                      "take_pending_launcher_handoffs", "take_pending_sso_results",
                                      "write_session_credential"}));
  EXPECT_EQ(run("save_cli_config", {{"x", 1}}).error, "Command save_cli_config not found");
}

TEST_F(SessionCommands, StoreCommandsThatWaitForTheLockRunOnTheWorker) {
  // Write and clear are marked Worker, and read stays on the main thread.
  EXPECT_EQ(registry.find("write_session_credential")->run_on, RunOn::Worker);
  EXPECT_EQ(registry.find("clear_session_credential")->run_on, RunOn::Worker);
  EXPECT_EQ(registry.find("read_session_credential")->run_on, RunOn::MainThread);
}

TEST_F(SessionCommands, WriteReadClearRoundTrip) {
  // With nothing stored, a read returns null.
  EXPECT_EQ(run("read_session_credential").value, nullptr);

  // The page sends every guard key, null when it knows nothing stored.
  json guard = {{"accessToken", nullptr},
                {"refreshToken", nullptr},
                {"userKey", nullptr},
                {"updatedAt", nullptr}};
  // Optional keys sent as null are accepted; the write returns a null value and creates
  // velmor-session.json.
  CommandResult written =
      run("write_session_credential",
          signed_in({{"idToken", nullptr}, {"userKey", nullptr}, {"expectedSession", guard}}));
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(written.value, nullptr);
  EXPECT_TRUE(std::filesystem::exists(session_file()));

  json credential = run("read_session_credential").value;
  ASSERT_TRUE(credential.is_object());
  EXPECT_EQ(credential["accessToken"], "at-1");
  EXPECT_EQ(credential["userKey"], ":org-7");  // no user key stored: the organisation's
  EXPECT_EQ(credential["expiresAt"], 1900000000000);
  EXPECT_EQ(credential["loggedOut"], false);

  // A guard that no longer matches is the store's rejection, not the bridge's.
  CommandResult stale = run(
      "write_session_credential",
      signed_in({{"accessToken", "at-2"}, {"expectedSession", {{"accessToken", "someone-else"}}}}));
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.error, "session changed");

  // Clear deletes the session file, but the read that follows still returns an object.
  EXPECT_TRUE(run("clear_session_credential").ok);
  EXPECT_FALSE(std::filesystem::exists(session_file()));
  // The logout marker tells the page this was an explicit sign-out.
  EXPECT_EQ(run("read_session_credential").value["loggedOut"], true);
}

TEST_F(SessionCommands, MistypedWritesAreRefusedBeforeTheStoreRuns) {
  struct Case {
    const char* what;
    json args;
    const char* error;
  };
  // Every case fails schema validation, so each error is the validator's text naming the key path
  // and the command.
  const Case cases[] = {
      {"expiry as text", signed_in({{"expiresAt", "1900000000000"}}),
       "invalid args `expiresAt` for command `write_session_credential`: expected a 64-bit "
       "integer"},
      {"fractional expiry", signed_in({{"expiresAt", 1.5}}),
       "invalid args `expiresAt` for command `write_session_credential`: expected a 64-bit "
       "integer"},
      {"missing access token", signed_in({{"accessToken", nullptr}}),
       "invalid args `accessToken` for command `write_session_credential`: missing required key "
       "accessToken"},
      {"scopes not strings", signed_in({{"scopes", {1, 2}}}),
       "invalid args `scopes` for command `write_session_credential`: expected a list of "
       "strings"},
      {"guard time as text", signed_in({{"expectedSession", {{"updatedAt", "yesterday"}}}}),
       "invalid args `expectedSession.updatedAt` for command `write_session_credential`: "
       "expected a 64-bit integer"},
      {"guard not an object", signed_in({{"expectedSession", "none"}}),
       "invalid args `expectedSession` for command `write_session_credential`: expected an "
       "object"},
  };
  for (const Case& c : cases) {
    CommandResult result = run("write_session_credential", c.args);
    EXPECT_FALSE(result.ok) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
  // No case reached the store, so no session file exists.
  EXPECT_FALSE(std::filesystem::exists(session_file()));
}

TEST_F(SessionCommands, TakesMoveTheWholeQueueOut) {
  // Queues two SSO results and one 40-character ticket.
  state.pending_sso_results.push("code=abc&state=x");
  state.pending_sso_results.push("code=def");
  state.pending_handoff_tickets.push(std::string(40, 'a'));

  // A take returns the whole queue in push order and leaves it empty, so a second take gives an
  // empty array.
  EXPECT_EQ(run("take_pending_sso_results").value, json({"code=abc&state=x", "code=def"}));
  EXPECT_EQ(run("take_pending_sso_results").value, json::array());
  EXPECT_EQ(run("take_pending_launcher_handoffs").value, json({std::string(40, 'a')}));
  EXPECT_EQ(run("take_pending_launcher_handoffs").value, json::array());
}

}  // namespace
}  // namespace velmor::host
