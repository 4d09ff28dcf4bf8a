#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "platform/app.h"

namespace velmor::platform {

bool init_toolkit(int& argc, char**& argv, std::string& error) {
  // Matches StartupWMClass of the desktop entry, so the window gets the launcher's icon.
  g_set_prgname("velmor-vezade");
  g_set_application_name("Velmor Vezade");
  if (!gtk_init_check(&argc, &argv)) {
    error = "cannot open the display";
    return false;
  }
  // A terminate or interrupt ends the loop like closing the window, so web storage is flushed.
  for (int signal : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        signal,
        [](gpointer) -> gboolean {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        },
        nullptr);
  }
  return true;
}

void run_event_loop() { gtk_main(); }

void quit_event_loop() { gtk_main_quit(); }

void post_to_main(std::function<void()> task) {
  GMainContext* context = g_main_context_default();
  if (g_main_context_is_owner(context)) {
    task();
    return;
  }
  // Not g_main_context_invoke: while the loop is not running it would take the free context and
  // run the task right here, on the calling thread.
  auto* heap = new std::function<void()>(std::move(task));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context);
  g_source_unref(source);
}

namespace {

std::string app_dir(const char* base) {
  gchar* path = g_build_filename(base, "velmor-vezade", nullptr);
  std::string out(path);
  g_free(path);
  return out;
}

}  // namespace

std::string user_data_dir() { return app_dir(g_get_user_data_dir()); }

std::string user_cache_dir() { return app_dir(g_get_user_cache_dir()); }

}  // namespace velmor::platform
