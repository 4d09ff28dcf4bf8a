/*
 * Implements the web engine and web view on WebKitGTK. The engine owns a web context with
 * persistent or in-memory storage and, when automation is on, answers WebDriver sessions by asking
 * its factory for a view. Each view owns a WebKit view and a user content manager: it injects
 * document-start scripts, routes posted page messages to the registered handlers with a reply
 * callback, vets main-frame navigations, forwards close requests and reloads after a renderer
 * crash. Callbacks receive the Impl pointer as user data, so handlers set through on_message,
 * on_probe and on_close take effect on the next event.
 */
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>

#include "platform/web_view.h"

namespace velmor::platform {

// ---- engine ----

struct WebEngine::Impl {
  // Owned reference, released in the destructor.
  WebKitWebContext* context = nullptr;
  WebEngineOptions options;
  // Set by on_automation_view_request; until then automation sessions get no view.
  std::function<WebView*()> automation_factory;
};

namespace {

// Answers a session's create-web-view request; returning null refuses it, and so does an unset
// factory.
WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer data) {
  auto* impl = static_cast<WebEngine::Impl*>(data);
  WebView* view = impl->automation_factory ? impl->automation_factory() : nullptr;
  return view ? WEBKIT_WEB_VIEW(view->native()) : nullptr;
}

// Gives each new automation session the configured name and version before it asks for views.
void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* impl = static_cast<WebEngine::Impl*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, impl->options.application_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Parses a dotted version such as "1.4.2" into 1, 4 and 2; missing or non-numeric parts stay 0,
  // so "2.1" reports 2.1.0.
  std::sscanf(impl->options.application_version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major),
                                      static_cast<guint64>(minor), static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(create_automation_view), impl);
}

}  // namespace

// Impl is heap-allocated so its address stays fixed for the signal handlers that receive it as
// data.
WebEngine::WebEngine(const WebEngineOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  // With ephemeral set the directories are ignored; otherwise web storage and caches go under
  // data_dir and cache_dir.
  WebKitWebsiteDataManager* data =
      options.ephemeral ? webkit_website_data_manager_new_ephemeral()
                        : webkit_website_data_manager_new(
                              "base-data-directory", options.data_dir.c_str(),
                              "base-cache-directory", options.cache_dir.c_str(), nullptr);
  impl_->context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager, so the local one is dropped.
  g_object_unref(data);
  // One single-page app: no back-forward page cache or large memory cache needed.
  webkit_web_context_set_cache_model(impl_->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  if (options.automation) {
    webkit_web_context_set_automation_allowed(impl_->context, TRUE);
    g_signal_connect(impl_->context, "automation-started", G_CALLBACK(automation_started),
                     impl_.get());
  }
}

WebEngine::~WebEngine() { g_object_unref(impl_->context); }

void WebEngine::on_automation_view_request(std::function<WebView*()> factory) {
  impl_->automation_factory = std::move(factory);
}

// Returned as void* so the header needs no WebKit types; callers cast it back to
// WebKitWebContext*.
void* WebEngine::native() const { return impl_->context; }

// ---- view ----

struct WebView::Impl {
  // Owned through the reference taken by g_object_ref_sink in the constructor.
  WebKitWebView* view = nullptr;
  // Shared with the view; holds the injected scripts and the message handler registrations.
  WebKitUserContentManager* content = nullptr;
  WebViewOptions options;
  // message_handler and probe_handler are the callbacks set by on_message and on_probe, distinct
  // from the handler names in options.
  MessageHandler message_handler;
  std::function<void(const std::string&)> probe_handler;
  std::function<void()> close_handler;

  // Puts the document-start scripts in place for the next page load. Changes reach the web
  // process before the navigation that follows the policy decision, and a document takes the
  // scripts present when it is created.
  void install_scripts() {
    // Clears the previous load's scripts first, so a fresh user_script result replaces the old one
    // rather than adding to it.
    webkit_user_content_manager_remove_all_scripts(content);
    // Null-terminated list for WebKit; used only when a pattern is set, otherwise scripts apply to
    // every top-frame page.
    const char* allow_list[] = {options.user_script_pattern.c_str(), nullptr};
    const auto add = [&](const std::string& source) {
      WebKitUserScript* script = webkit_user_script_new(
          source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
          options.user_script_pattern.empty() ? nullptr : allow_list, nullptr);
      webkit_user_content_manager_add_script(content, script);
      webkit_user_script_unref(script);
    };
    // user_script is called again on each install, so its text reflects the state at this load.
    if (options.user_script) add(options.user_script());
    // The probe script is injected only when a probe handler name is configured, matching its
    // registration in the constructor.
    if (!options.probe_handler.empty()) add(options.probe_script);
  }
};

namespace {

// Returns the JavaScript string's text, or an empty string for any non-string value, so a posted
// object or number reaches handlers as "".
std::string value_text(JSCValue* value) {
  if (!jsc_value_is_string(value)) return {};
  gchar* text = jsc_value_to_string(value);
  std::string out(text ? text : "");
  g_free(text);
  return out;
}

// Handles a message posted to the reply-capable handler; returning TRUE tells WebKit the reply
// will be given, possibly later.
gboolean message_with_reply(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer data) {
  auto* impl = static_cast<WebView::Impl*>(data);
  // The page address at the time of the message; null before any load, passed on as an empty
  // string.
  const char* uri = webkit_web_view_get_uri(impl->view);
  JSCContext* context = jsc_value_get_context(value);
  // The reply and JS context are referenced so the answer closure can run after this callback
  // returns; that closure drops both references, so it must run exactly once.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  auto answer = [reply, context](const std::string& text) {
    JSCValue* result = jsc_value_new_string(context, text.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  };
  if (impl->message_handler) {
    impl->message_handler(uri ? uri : "", value_text(value), std::move(answer));
  } else {
    // Without a handler the page still gets an answer, a JSON error, so its pending call settles.
    answer(R"({"ok":false,"error":"host bridge not ready"})");
  }
  return TRUE;
}

// Receives fire-and-forget messages from the probe script; no reply is sent.
void probe_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* impl = static_cast<WebView::Impl*>(data);
  if (impl->probe_handler)
    impl->probe_handler(value_text(webkit_javascript_result_get_js_value(result)));
}

// Only navigation actions are vetted, and only when an allow_navigation callback is set; returning
// FALSE leaves the decision to WebKit's default.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer data) {
  auto* impl = static_cast<WebView::Impl*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !impl->options.allow_navigation) {
    return FALSE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (impl->options.allow_navigation(uri ? uri : "")) {
    // A reload or a navigation to another page of the app: its document gets fresh scripts.
    impl->install_scripts();
    return FALSE;
  }
  // Refused addresses are ignored, and TRUE marks the decision as handled.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void close_requested(WebKitWebView*, gpointer data) {
  auto* impl = static_cast<WebView::Impl*>(data);
  if (impl->close_handler) impl->close_handler();
}

gboolean web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                gpointer) {
  // A crashed renderer would leave a blank window; start the page again.
  if (reason == WEBKIT_WEB_PROCESS_CRASHED || reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) {
    // Only a crash or the memory limit triggers the reload; other termination reasons leave the
    // view as it is.
    g_printerr("velmor-vezade: web process ended (%d), reloading\n", static_cast<int>(reason));
    webkit_web_view_reload(view);
  }
  // FALSE lets other handlers of the signal run too.
  return FALSE;
}

}  // namespace

WebView::WebView(WebEngine& engine, const WebViewOptions& options)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  // The view is given this manager, so scripts and message handlers set on it apply to the view's
  // pages.
  impl_->content = webkit_user_content_manager_new();

  WebKitSettings* settings = webkit_settings_new();
  // Developer tools, script-opened windows and swipe navigation are turned off; console output
  // goes to stdout only when asked.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.console_to_stdout);

  // Web context, content manager, settings and the automation flag are passed as construction
  // properties rather than set afterwards.
  impl_->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", engine.native(),
                                             "user-content-manager", impl_->content, "settings",
                                             settings, "is-controlled-by-automation",
                                             options.for_automation ? TRUE : FALSE, nullptr));
  GdkRGBA background;
  // An empty or unparsable colour leaves WebKit's default background.
  if (!options.background_color.empty() &&
      gdk_rgba_parse(&background, options.background_color.c_str())) {
    webkit_web_view_set_background_color(impl_->view, &background);
  }
  // Sinking gives this object a reference of its own that the destructor releases, whatever
  // container the widget is later added to.
  g_object_ref_sink(impl_->view);
  // The view keeps its own reference to the settings.
  g_object_unref(settings);

  // Scripts for the first load are installed before any load can start.
  impl_->install_scripts();

  if (!options.message_handler.empty()) {
    // The handler name is the one the page posts to through window.webkit.messageHandlers; the
    // signal is detailed by that name, so only its messages arrive here.
    webkit_user_content_manager_register_script_message_handler_with_reply(
        impl_->content, options.message_handler.c_str(), nullptr);
    std::string signal = "script-message-with-reply-received::" + options.message_handler;
    g_signal_connect(impl_->content, signal.c_str(), G_CALLBACK(message_with_reply), impl_.get());
  }
  if (!options.probe_handler.empty()) {
    webkit_user_content_manager_register_script_message_handler(impl_->content,
                                                                options.probe_handler.c_str());
    std::string signal = "script-message-received::" + options.probe_handler;
    g_signal_connect(impl_->content, signal.c_str(), G_CALLBACK(probe_message), impl_.get());
  }

  // These handlers get impl_ as user data so the destructor can disconnect them all by that
  // pointer.
  g_signal_connect(impl_->view, "decide-policy", G_CALLBACK(decide_policy), impl_.get());
  g_signal_connect(impl_->view, "close", G_CALLBACK(close_requested), impl_.get());
  g_signal_connect(impl_->view, "web-process-terminated", G_CALLBACK(web_process_terminated),
                   nullptr);
}

WebView::~WebView() {
  // Disconnecting first stops late signals from reaching the Impl that is about to be freed.
  g_signal_handlers_disconnect_by_data(impl_->view, impl_.get());
  g_signal_handlers_disconnect_by_data(impl_->content, impl_.get());
  g_object_unref(impl_->view);
  g_object_unref(impl_->content);
}

void WebView::on_message(MessageHandler handler) { impl_->message_handler = std::move(handler); }

void WebView::on_probe(std::function<void(const std::string&)> handler) {
  impl_->probe_handler = std::move(handler);
}

void WebView::on_close(std::function<void()> handler) { impl_->close_handler = std::move(handler); }

void WebView::load(const std::string& uri) { webkit_web_view_load_uri(impl_->view, uri.c_str()); }

// The result and any error are discarded, since no callback is passed.
void WebView::evaluate(const std::string& script) {
  webkit_web_view_evaluate_javascript(impl_->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// Callers cast it back to the GtkWidget or WebKitWebView it is.
void* WebView::native() const { return impl_->view; }

}  // namespace velmor::platform
