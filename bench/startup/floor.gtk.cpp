// The floor of the start-up benchmark: the least a WebKitGTK window can do, a 1280 x 800 window
// showing an empty page, reporting its first paint the same way the host does.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/page_policy.h"

namespace {

constexpr const char* kProbe = "velmorStartupProbe";

void report_milestone(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* milestone = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("velmor-startup-probe: %s\n", milestone);
  g_free(milestone);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  gtk_init(&argc, &argv);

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

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><html><body></body></html>",
                            "http://localhost/");
  gtk_main();
  return 0;
}
