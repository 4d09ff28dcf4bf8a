/*
 * Tests the built-in app commands. register_app_commands fills a CommandRegistry from a window
 * getter, a CurrentLinks store and a URL opener. run then does what a caller would: it looks a
 * command up, validates the arguments against the command's declared args and calls its handler.
 */
#include "host/app_commands.h"

#include <gtest/gtest.h>

namespace velmor::host {
namespace {

using nlohmann::json;

// Records each window call by name so tests can check their order.
class FakeWindow : public WindowControl {
 public:
  void show() override { calls.push_back("show"); }
  void unminimize() override { calls.push_back("unminimize"); }
  void focus() override { calls.push_back("focus"); }
  std::vector<std::string> calls;
};

struct AppCommands : ::testing::Test {
  AppCommands() {
    // The getter yields a null window when window_exists is false; the opener records every URL it
    // is handed and returns opener_error, where nullopt means success.
    register_app_commands(registry, {[this] { return window_exists ? &window : nullptr; }, &links,
                                     [this](const std::string& url) -> std::optional<std::string> {
                                       opened.push_back(url);
                                       return opener_error;
                                     }});
  }
  CommandResult run(std::string_view name, const json& args = json::object()) {
    const Command* command = registry.find(name);
    EXPECT_NE(command, nullptr) << name;
    if (command == nullptr) return CommandResult::failure("missing");
    // Arguments are validated before the handler runs, so a missing url fails here without
    // reaching the opener.
    if (auto error = validate_args(name, command->args, args))
      return CommandResult::failure(*error);
    return command->handler(args);
  }

  CommandRegistry registry;
  FakeWindow window;
  bool window_exists = true;
  CurrentLinks links;
  std::vector<std::string> opened;
  std::optional<std::string> opener_error;
};

TEST_F(AppCommands, VersionAndLinks) {
  EXPECT_EQ(run("app_version").value, "0.1.4");
  EXPECT_EQ(run("deep_link_current").value, json::array());
  links.set({"velmor-supply://sso/result?code=1"});
  // deep_link_current reports whatever was last set on links, as a JSON array.
  EXPECT_EQ(run("deep_link_current").value, json::array({"velmor-supply://sso/result?code=1"}));
}

TEST_F(AppCommands, WindowOperationsReachTheMainWindow) {
  for (const char* name : {"window_show", "window_unminimize", "window_set_focus"}) {
    EXPECT_TRUE(run(name).ok) << name;
  }
  EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
  window_exists = false;
  CommandResult result = run("window_show");
  EXPECT_FALSE(result.ok);
  // With no window the command fails with this error and calls nothing.
  EXPECT_EQ(result.error, "window main not found");
}

TEST_F(AppCommands, OpenExternalPassesOnlyWebLinks) {
  // Opening a link is scheduled on a worker.
  EXPECT_EQ(registry.find("open_external")->run_on, RunOn::Worker);
  EXPECT_TRUE(run("open_external", {{"url", "https://detail.1688.com/offer/1.html"}}).ok);
  CommandResult refused = run("open_external", {{"url", "javascript:alert(1)"}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error,
            "refused to open javascript:alert(1): only http and https links can be opened");
  EXPECT_FALSE(run("open_external", json::object()).ok);
  // Only the accepted link reached the opener; the refused and invalid calls never called it.
  EXPECT_EQ(opened, std::vector<std::string>{"https://detail.1688.com/offer/1.html"});

  opener_error = "no default browser";
  CommandResult failed = run("open_external", {{"url", "https://example.com"}});
  EXPECT_FALSE(failed.ok);
  // An error from the opener becomes the command's error.
  EXPECT_EQ(failed.error, "no default browser");
}

}  // namespace
}  // namespace velmor::host
