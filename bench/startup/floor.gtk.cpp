// The floor of the start-up benchmark: the least a WebKitGTK window can do, a 1280 x 800 window
// showing an empty page, reporting its first paint the same way the host does.
//
//   velmor-startup-floor
//   velmor-startup-floor --seed-storage <data dir> <key> <value>
//
// The second form prepares a returning user's profile: it writes one entry into the local storage
// the host's page reads, in the host's web-data folder, and exits once it is on disk.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/identity.h"
#include "host/page_policy.h"

namespace {

constexpr const char* kProbe = "velmorStartupProbe";
constexpr const char* kSeeded = "velmorSeeded";

void report_milestone(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* milestone = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("velmor-startup-probe: %s\n", milestone);
  g_free(milestone);
  std::fflush(stdout);
}

GtkWidget* show_window(WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  return window;
}

int floor_window() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, kProbe);
  g_signal_connect(content, (std::string("script-message-received::") + kProbe).c_str(),
                   G_CALLBACK(report_milestone), nullptr);
  const std::string probe = velmor::host::startup_probe_script(kProbe);
  WebKitUserScript* script =
      webkit_user_script_new(probe.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  show_window(WEBKIT_WEB_VIEW(view));
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>",
                            "http://localhost/");
  gtk_main();
  return 0;
}

struct Seed {
  std::string page;
  bool done = false;
};

void serve_seed_page(WebKitURISchemeRequest* request, gpointer data) {
  const auto* seed = static_cast<Seed*>(data);
  GInputStream* stream = g_memory_input_stream_new_from_data(
      g_strdup(seed->page.c_str()), static_cast<gssize>(seed->page.size()), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(seed->page.size()),
                                   "text/html");
  g_object_unref(stream);
}

void seeded(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
  static_cast<Seed*>(data)->done = true;
  // Local storage is written to disk in batches, a moment after the page has set it.
  g_timeout_add(
      1500,
      [](gpointer) {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

// The page's origin and storage folder are the host's: the same scheme, host name and
// base-data-directory (its web-data folder under the data directory).
int seed_storage(const char* data_dir, const char* key, const char* value) {
  const std::string origin(velmor::host::kAppOrigin);
  const std::string scheme = origin.substr(0, origin.find(':'));
  Seed seed;
  gchar* literal_key = g_strescape(key, nullptr);
  gchar* literal_value = g_strescape(value, nullptr);
  seed.page = std::string("<!doctype html><script>localStorage.setItem(\"") + literal_key +
              "\", \"" + literal_value + "\"); window.webkit.messageHandlers." + kSeeded +
              ".postMessage('');</script>";
  g_free(literal_key);
  g_free(literal_value);

  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", data_dir, nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_seed_page, &seed, nullptr);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, kSeeded);
  g_signal_connect(content, (std::string("script-message-received::") + kSeeded).c_str(),
                   G_CALLBACK(seeded), &seed);
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  GtkWidget* window = show_window(WEBKIT_WEB_VIEW(view));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (origin + "/seed.html").c_str());
  gtk_main();
  if (seed.done) {
    gtk_widget_destroy(window);
    g_object_unref(context);
    // Closing the view ends its web process; the network process finishes its writes meanwhile.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(
        1000,
        [](gpointer l) {
          g_main_loop_quit(static_cast<GMainLoop*>(l));
          return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  }
  return seed.done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  gtk_init(&argc, &argv);
  if (argc == 5 && std::strcmp(argv[1], "--seed-storage") == 0)
    return seed_storage(argv[2], argv[3], argv[4]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--seed-storage <data dir> <key> <value>]\n", argv[0]);
    return 2;
  }
  return floor_window();
}
