// The embedded web view and the engine (process model, storage, automation) behind it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace velmor::platform {

class WebView;

struct WebEngineOptions {
  // Storage in memory only (automation sessions), else under the two directories below.
  bool ephemeral = false;
  std::string data_dir;
  std::string cache_dir;
  // Lets WebKitWebDriver drive the engine; views are then made on the driver's request.
  bool automation = false;
  std::string application_name;
  std::string application_version;
};

class WebEngine {
 public:
  explicit WebEngine(const WebEngineOptions& options);
  ~WebEngine();
  WebEngine(const WebEngine&) = delete;
  WebEngine& operator=(const WebEngine&) = delete;

  // Called when an automation session asks for a browsing context; must return a view created
  // with `for_automation` set (or nullptr to refuse).
  void on_automation_view_request(std::function<WebView*()> factory);

  void* native() const;  // the toolkit's context object, for scheme registration

 public:
  struct Impl;  // the toolkit side; public so its callbacks can reach it

 private:
  std::unique_ptr<Impl> impl_;
};

struct WebViewOptions {
  bool for_automation = false;
  // The script run before page scripts of user_script_pattern pages (top frame only). Asked for
  // again before every page load, so what it tells the page is current for that load.
  std::function<std::string()> user_script;
  std::string user_script_pattern;  // e.g. "velmor-app://localhost/*"
  // Main-frame navigations to other addresses are refused.
  std::function<bool(const std::string& uri)> allow_navigation;
  // Name of the script message handler the page posts JSON texts to.
  std::string message_handler;
  // Optional second handler for the start-up probe; empty for none.
  std::string probe_handler;
  std::string probe_script;
  bool console_to_stdout = false;
  // A CSS colour the view shows until the page draws (and wherever the page leaves the window
  // transparent); empty for the toolkit's default.
  std::string background_color;
};

// Reply to one page message; call exactly once, on the main thread.
using MessageReply = std::function<void(const std::string& text)>;
// Receives the address of the page that posted, the posted text and the reply.
using MessageHandler =
    std::function<void(const std::string& page_uri, const std::string& text, MessageReply reply)>;

class WebView {
 public:
  WebView(WebEngine& engine, const WebViewOptions& options);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  void on_message(MessageHandler handler);
  // The probe script reported the first paint, with the text it posted.
  void on_probe(std::function<void(const std::string&)> handler);
  // The page asked to close (window.close(), or the automation session ended).
  void on_close(std::function<void()> handler);

  void load(const std::string& uri);
  // Main thread only.
  void evaluate(const std::string& script);

  void* native() const;  // the toolkit's widget

 public:
  struct Impl;  // the toolkit side; public so its callbacks can reach it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace velmor::platform
