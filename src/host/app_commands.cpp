/*
 * Registers the page's app commands: the version, three window actions built by one helper from
 * member-function pointers, the current-links query and opening an external URL. The window getter
 * and the links object are consulted each time a command runs, not at registration. So a window
 * created after registration is still found, and a missing one yields a failure instead of a
 * crash.
 */
#include "host/app_commands.h"

#include "host/identity.h"
#include "host/origins.h"

namespace velmor::host {

namespace {

Command window_command(std::string name, std::function<WindowControl*()> window,
                       void (WindowControl::*action)()) {
  // Runs on every call: both a missing getter and a getter that answers null give the same
  // failure.
  return {name, {}, RunOn::MainThread, [name, window, action](const nlohmann::json&) {
            WindowControl* control = window ? window() : nullptr;
            if (control == nullptr) return CommandResult::failure("window main not found");
            (control->*action)();
            return CommandResult::success();
          }};
}

}  // namespace

void register_app_commands(CommandRegistry& registry, AppCommandDeps deps) {
  registry.add({"app_version", {}, RunOn::MainThread, [](const nlohmann::json&) {
                  return CommandResult::success(std::string(kIdentity.version));
                }});
  registry.add(window_command("window_show", deps.main_window, &WindowControl::show));
  registry.add(window_command("window_unminimize", deps.main_window, &WindowControl::unminimize));
  registry.add(window_command("window_set_focus", deps.main_window, &WindowControl::focus));

  const CurrentLinks* links = deps.current_links;
  registry.add({"deep_link_current", {}, RunOn::MainThread, [links](const nlohmann::json&) {
                  // With no CurrentLinks the command answers an empty list, not a failure.
                  return CommandResult::success(links ? links->get() : std::vector<std::string>{});
                }});

  // Launching the default handler can block on the desktop bus, so it runs on the worker.
  auto open = deps.open_external;
  registry.add({"open_external",
                {{"url", ArgType::String}},
                RunOn::Worker,
                [open](const nlohmann::json& args) {
                  const std::string url = args.at("url");
                  // The refusal check comes before the opener is looked at, so a disallowed URL is
                  // refused even on systems without an opener.
                  if (auto refusal = external_url_refusal(url)) {
                    return CommandResult::failure(*refusal);
                  }
                  if (!open) return CommandResult::failure("no URL opener on this system");
                  // The opener returns an error text on failure and nullopt on success.
                  if (auto error = open(url)) return CommandResult::failure(*error);
                  return CommandResult::success();
                }});
}

}  // namespace velmor::host
