#include "host/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "assets/asset_cache.h"
#include "assets/embedded_ui.h"
#include "commands.h"
#include "deeplink/classify.h"
#include "deeplink/intake.h"
#include "host/app_commands.h"
#include "host/asset_server.h"
#include "host/bridge.h"
#include "host/build_config.h"
#include "host/command_registry.h"
#include "host/event_hub.h"
#include "host/host_state.h"
#include "host/identity.h"
#include "host/intake_sink.h"
#include "host/origins.h"
#include "host/page_policy.h"
#include "host/session_commands.h"
#include "host/worker.h"
#include "instance/single_instance.h"
#include "platform/app.h"
#include "platform/big_stack_thread.h"
#include "platform/opener.h"
#include "platform/scheme.h"
#include "platform/web_view.h"
#include "platform/window.h"
#include "watcher.h"

namespace velmor::host {

namespace {

constexpr std::size_t kContextStack = 8u << 20;
constexpr const char* kMessageHandler = "velmor";
constexpr const char* kProbeHandler = "velmorStartupProbe";
// The loading screen's colour, shown by the window and the web view until the page draws: the
// window is dark from its first frame instead of grey, then white, while the web process starts.
constexpr std::string_view kStartBackground = "#0a1f12";
// The single-instance claim of copies started by the automation driver.
constexpr const char* kAutomationInstanceId = "velmor-vezade-automation";

[[noreturn]] void fatal(const std::string& message) {
  std::fprintf(stderr, "velmor-vezade: %s\n", message.c_str());
  std::exit(1);
}

void log_line(const std::string& message) {
  std::fprintf(stderr, "velmor-vezade: %s\n", message.c_str());
}

bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Links of the registered scheme, whatever the case of the scheme name.
bool is_app_link(std::string_view uri) {
  const std::string_view scheme = deeplink::kRegisteredScheme;
  if (uri.size() <= scheme.size() || uri[scheme.size()] != ':') return false;
  for (std::size_t i = 0; i < scheme.size(); ++i) {
    const char c = uri[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
  }
  return true;
}

// Everything fixed before the first window exists.
struct AppContext {
  const Identity* identity = nullptr;
  const WindowConfig* window = nullptr;
  const assets::EmbeddedTable* assets = nullptr;
  std::unique_ptr<assets::AssetCache> asset_cache;
  std::vector<std::string> icons;  // PNG images
  std::string service_origin;
  std::string content_policy;
};

std::optional<AppContext> build_context(std::string& error) {
  AppContext context;
  context.identity = &kIdentity;
  context.window = &kMainWindow;
  context.assets = &assets::embedded_ui();
  context.asset_cache = std::make_unique<assets::AssetCache>(*context.assets);
  if (assets::find_asset(*context.assets, "/index.html") == nullptr) {
    error = "the embedded interface has no /index.html";
    return std::nullopt;
  }
  for (const char* icon : {"/128x128.png", "/128x128@2x.png"}) {
    if (const auto* asset = assets::find_asset(assets::embedded_icons(), icon)) {
      if (auto png = assets::decompress(*asset)) context.icons.push_back(std::move(*png));
    }
  }
  const char* override_origin = std::getenv("VELMOR_SERVICE_ORIGIN");
  if (override_origin != nullptr && *override_origin != '\0' &&
      !parse_service_origin(override_origin)) {
    log_line("ignoring VELMOR_SERVICE_ORIGIN: not an http(s) origin");
  }
  context.service_origin = choose_service_origin(override_origin, kBuiltInServiceOrigin);
  context.content_policy = content_security_policy(kAppOrigin, context.service_origin);
  return context;
}

// Runs bridge work: commands that may block on the worker, answers on the main thread.
class LoopExecutor : public Executor {
 public:
  void post_main(std::function<void()> task) override { platform::post_to_main(std::move(task)); }
  void post_worker(std::function<void()> task) override { worker_->post(std::move(task)); }
  void stop() { worker_.reset(); }

 private:
  std::unique_ptr<Worker> worker_ = std::make_unique<Worker>();
};

// The main window and its web view, created once: at setup, or on the automation driver's request.
class MainWindow {
 public:
  // `on_app_link` receives navigations to the registered link scheme, which are not followed.
  // `bridge_key` is the key `bridge` expects on every message; only the window's page gets it.
  MainWindow(const AppContext& context, const HostState& state, platform::WebEngine& engine,
             Bridge& bridge, std::string bridge_key, EventHub& events,
             std::function<void(const std::string&)> on_app_link)
      : context_(context),
        state_(state),
        engine_(engine),
        bridge_(bridge),
        bridge_key_(std::move(bridge_key)),
        events_(events),
        on_app_link_(std::move(on_app_link)) {}

  ~MainWindow() { events_.set_page_sink(nullptr); }

  platform::WebView* create(bool for_automation) {
    if (view_) return nullptr;  // one main window only
    platform::WebViewOptions options;
    options.for_automation = for_automation;
    // Made for every page load (a reload after sign-out, say), so the page's start script sees
    // what the host holds then.
    options.user_script = [this] {
      const std::string start_state = page_start_state(session::read_session_credential(),
                                                       !state_.pending_sso_results.empty() ||
                                                           !state_.pending_handoff_tickets.empty())
                                          .dump();
      return host_api_script({kMessageHandler, kIdentity.version, kIdentity.identifier,
                              kIdentity.product_name, kAppOrigin, context_.service_origin,
                              start_state, bridge_key_});
    };
    options.user_script_pattern = std::string(kAppOrigin) + "/*";
    options.allow_navigation = [this](const std::string& uri) {
      // A sign-in provider returning into the window: the link goes to intake like one that
      // arrived from outside.
      if (is_app_link(uri)) {
        if (on_app_link_) on_app_link_(uri);
        return false;
      }
      return uri == "about:blank" || origin_of(uri) == kAppOrigin;
    };
    options.message_handler = kMessageHandler;
    options.console_to_stdout = env_set("VELMOR_DEBUG");
    options.background_color = std::string(kStartBackground);
    const bool probe = env_set("VELMOR_STARTUP_PROBE");
    if (probe) {
      options.probe_handler = kProbeHandler;
      options.probe_script = startup_probe_script(kProbeHandler);
    }

    view_ = std::make_unique<platform::WebView>(engine_, options);
    view_->on_message(
        [this](const std::string& page_uri, const std::string& text, platform::MessageReply reply) {
          bridge_.handle(origin_of(page_uri).value_or("null"), text, std::move(reply));
        });
    if (probe) {
      view_->on_probe([](const std::string& milestone) {
        std::printf("velmor-startup-probe: %s\n", milestone.c_str());
        std::fflush(stdout);
      });
    }
    view_->on_close([] { platform::quit_event_loop(); });

    // Events may come from any thread; the page is only touched on the main thread, and only
    // while this window exists.
    events_.set_page_sink([this](const std::string& event, const nlohmann::json& payload) {
      std::string script = page_event_script(event, payload);
      platform::post_to_main([this, script = std::move(script)] {
        if (view_) view_->evaluate(script);
      });
    });
    // The page starts loading before the window is built and shown: starting the web process is
    // the longest step of a cold start, and it runs meanwhile.
    view_->load(std::string(kAppStartUrl));

    window_ = std::make_unique<platform::Window>(*context_.window, context_.identity->icon_name);
    window_->set_content(*view_);
    window_->set_icons(context_.icons);
    window_->set_background(std::string(kStartBackground));
    window_->on_close([] { platform::quit_event_loop(); });
    if (auto error = window_->fit()) {
      if (!for_automation) fatal("setup failed: " + *error);
      log_line("window fit failed: " + *error);
    }
    window_->show();
    window_->refit_on_monitor_change(log_line);

    return view_.get();
  }

  WindowControl* control() { return window_.get(); }

  void raise(std::string_view activation_token) {
    if (window_) window_->raise(activation_token);
  }

 private:
  const AppContext& context_;
  const HostState& state_;
  platform::WebEngine& engine_;
  Bridge& bridge_;
  std::string bridge_key_;
  EventHub& events_;
  std::function<void(const std::string&)> on_app_link_;
  std::unique_ptr<platform::WebView> view_;
  std::unique_ptr<platform::Window> window_;
};

// WebKitWebDriver starts the browser binary with the inspector server address in this variable.
bool started_by_automation(int argc, char** argv) {
  if (env_set("WEBKIT_INSPECTOR_SERVER")) return true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) return true;
  }
  return false;
}

}  // namespace

int run_host(int argc, char** argv) {
  // The DMA-BUF renderer leaves blank windows on many GPU stacks; "=0" set by the user opts back
  // in.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);

  // 1. The application context, built on a helper thread with a large stack.
  std::optional<AppContext> context;
  std::string context_error;
  if (!platform::run_on_thread_with_stack(kContextStack,
                                          [&] { context = build_context(context_error); })) {
    fatal("unable to create thread with 8MiB stack");
  }
  if (!context) {
    fatal("The generated context failed during creation: " + context_error);
  }
  const bool automation = started_by_automation(argc, argv);

  // 2. Shared state (before the single-instance claim, whose handler feeds it).
  HostState state;
  EventHub events;
  CommandRegistry registry;
  std::unique_ptr<MainWindow> main_window;
  HostIntakeSink intake_sink(
      state, events,
      [&main_window](std::string_view token) {
        if (main_window) main_window->raise(token);
      },
      log_line);
  deeplink::DeepLinkIntake intake(intake_sink);
  // The automation driver puts its own flag before the arguments it was asked to pass; intake
  // sees the command line as a user would have typed it.
  std::vector<std::string> arguments(argv, argv + argc);
  if (automation) std::erase(arguments, std::string("--automation"));

  // 3. Single instance: a second start hands its arguments over and ends without a window. The
  // handler runs on the listener thread; intake only ever runs on the main thread. Copies started
  // by the automation driver are single among themselves only: a user's start never hands over to
  // a test copy, and a test never hands over to the user's window.
  instance::InstanceOptions instance_options;
  if (automation) instance_options.app_id = kAutomationInstanceId;
  instance::Activation self = instance::current_process_activation(argc, argv);
  self.arguments = arguments;
  instance::ClaimResult claim = instance::claim_single_instance(
      instance_options, self, [&intake](instance::Activation start) {
        platform::post_to_main(
            [&intake, start = std::move(start)] { intake.on_second_start(start); });
      });
  for (const std::string& line : claim.left_out) log_line(line);
  switch (claim.role) {
    case instance::ClaimResult::Role::Primary:
      break;
    case instance::ClaimResult::Role::Forwarded:
      return 0;
    case instance::ClaimResult::Role::NotTaken:
      // Never a second window: two hosts would share one web storage and both write the session.
      log_line(std::string(kIdentity.product_name) +
               " is already running but did not take this start within " +
               std::to_string(instance_options.handoff_timeout.count() / 1000) + " s (" +
               claim.error + "); nothing was opened. Try again once it responds.");
      return 1;
    case instance::ClaimResult::Role::Failed:
      log_line("single instance unavailable, starting anyway: " + claim.error);
      break;
  }

  // The first page's files are decompressed while the toolkit and the web view start, so the
  // page's first requests find them ready.
  std::jthread warm_up([&context] { context->asset_cache->warm_page("/index.html"); });

  // 4. Commands: registering a command is what lists it for the page.
  register_app_commands(
      registry, {[&]() -> WindowControl* { return main_window ? main_window->control() : nullptr; },
                 &state.current_links, platform::open_with_default_handler});
  register_session_commands(registry, state);

  // The toolkit's loop is created here; without a display there is no loop to enter.
  std::string loop_error;
  if (!platform::init_toolkit(argc, argv, loop_error)) {
    fatal("error while running " + std::string(kIdentity.product_name) +
          " application: " + loop_error);
  }

  // 5. Setup.
  LoopExecutor executor;
  const std::string bridge_key = new_bridge_key();
  Bridge bridge(registry, events, executor, std::string(kAppOrigin), bridge_key);
  platform::WebEngineOptions engine_options;
  engine_options.ephemeral = automation;
  engine_options.data_dir = platform::user_data_dir();
  engine_options.cache_dir = platform::user_cache_dir();
  engine_options.automation = automation;
  engine_options.application_name = std::string(kIdentity.product_name);
  engine_options.application_version = std::string(kIdentity.version);
  platform::WebEngine engine(engine_options);
  platform::register_app_scheme(
      engine, std::string(kAppScheme), [&context](const std::string& path) {
        AssetResponse answer = serve_asset(*context->asset_cache, context->content_policy, path);
        return platform::SchemeResponse{answer.status, std::move(answer.mime_type),
                                        std::move(answer.body), std::move(answer.headers)};
      });

  main_window =
      std::make_unique<MainWindow>(*context, state, engine, bridge, bridge_key, events,
                                   [&intake](const std::string& url) { intake.open_link(url); });

  // Links and tickets the process was started with are queued before the page loads; the page
  // takes them when it starts.
  intake.start(arguments);
  listen_for_new_urls(events, intake);

  // The watcher reports on its own thread; listeners and the page hear it on the main thread.
  session::SessionWatcher watcher(
      [&events](const std::string& name, const nlohmann::json& payload) {
        platform::post_to_main([&events, name, payload] { events.emit(name, payload); });
      });
  if (!watcher.start()) log_line("session watcher not started: no session events");

  if (automation) {
    // The driver asks for the window once its session starts; it loads the interface as usual.
    engine.on_automation_view_request([&] { return main_window->create(true); });
  } else {
    main_window->create(false);
  }

  // 6. The event loop, until the main window closes.
  platform::run_event_loop();

  executor.stop();
  main_window.reset();
  return 0;
}

}  // namespace velmor::host
