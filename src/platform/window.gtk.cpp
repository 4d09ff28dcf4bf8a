/*
 * Implements the top-level window on GTK 3: it is built from a host::WindowConfig, holds the web
 * view as its only child, and places itself on the monitor through host::fit_window. Sizes go to
 * the host code in physical pixels (logical times the monitor scale) and come back divided by the
 * scale. After each fit the monitor and frame basis is stored, and refit_on_monitor_change re-runs
 * fit when configure, map, frame-extent or scale changes make host::needs_refit report that basis
 * outdated. raise shows, unminimizes and presents the window, setting an urgency hint when no
 * activation token is given.
 */
#include <gtk/gtk.h>

#include <algorithm>

#include "platform/web_view.h"
#include "platform/window.h"

namespace velmor::platform {

struct Window::Impl {
  GtkWindow* window = nullptr;
  // Basis of the last successful fit, compared by needs_refit to decide whether to fit again.
  std::optional<host::FitBasis> last_fit;
  std::function<void()> close_handler;
  // Receives fit failures seen during automatic refits; when unset they are dropped.
  std::function<void(const std::string&)> log;

  // The monitor the window is on, or the primary one while it has none, in physical pixels.
  std::optional<host::MonitorArea> current_monitor() const {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    GdkMonitor* monitor = nullptr;
    // Falls back from the window's monitor to the primary, then to the first monitor; with none at
    // all the result is empty.
    if (surface != nullptr) monitor = gdk_display_get_monitor_at_window(display, surface);
    if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
      monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) return std::nullopt;
    GdkRectangle area;
    // The work area leaves out panels and docks; multiplying by the scale turns e.g. a 1920x1040
    // area at scale 2 into 3840x2080.
    gdk_monitor_get_workarea(monitor, &area);
    // A scale below 1 is treated as 1 so sizes are never zeroed.
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    // Negative sizes clamp to 0 before the unsigned cast.
    return host::MonitorArea{
        static_cast<std::int64_t>(area.x) * scale, static_cast<std::int64_t>(area.y) * scale,
        static_cast<std::uint32_t>(std::max(0, area.width) * scale),
        static_cast<std::uint32_t>(std::max(0, area.height) * scale), static_cast<double>(scale)};
  }

  // The window's inner and outer size in logical pixels. The window manager's frame is known only
  // once the window is mapped; before, the outer size is the inner one.
  struct Sizes {
    int width = 0, height = 0, outer_width = 0, outer_height = 0;
    bool frame_known = false;
  };
  Sizes sizes() const {
    Sizes sizes;
    // This is the client size, without the window manager's frame.
    gtk_window_get_size(window, &sizes.width, &sizes.height);
    sizes.outer_width = sizes.width;
    sizes.outer_height = sizes.height;
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window))) {
      GdkRectangle frame;
      gdk_window_get_frame_extents(surface, &frame);
      // The frame extents include decorations; the max keeps the outer size from falling below the
      // client size.
      sizes.outer_width = std::max(sizes.width, frame.width);
      sizes.outer_height = std::max(sizes.height, frame.height);
      sizes.frame_known = true;
    }
    return sizes;
  }

  // The frame thickness is outer minus inner size in physical pixels, e.g. 1280x800 inner inside
  // 1282x830 outer at scale 2 gives 4 and 60.
  static host::FitBasis basis(const host::MonitorArea& monitor, const Sizes& sizes) {
    const auto scale = static_cast<std::uint32_t>(monitor.scale);
    return host::FitBasis{
        monitor, static_cast<std::uint32_t>(sizes.outer_width - sizes.width) * scale,
        static_cast<std::uint32_t>(sizes.outer_height - sizes.height) * scale, sizes.frame_known};
  }
};

namespace {

// Runs the close handler and returns FALSE, so GTK goes on with its default delete handling, which
// destroys the window.
gboolean delete_requested(GtkWidget*, GdkEvent*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  if (impl->close_handler) impl->close_handler();
  return FALSE;
}

}  // namespace

Window::Window(const host::WindowConfig& config, std::string_view icon_name)
    : impl_(std::make_unique<Impl>()) {
  impl_->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // Takes a reference of its own, released in destroy().
  g_object_ref_sink(impl_->window);
  // The label names the widget for CSS and sets the role the window manager sees.
  gtk_widget_set_name(GTK_WIDGET(impl_->window), std::string(config.label).c_str());
  gtk_window_set_role(impl_->window, std::string(config.label).c_str());
  gtk_window_set_title(impl_->window, std::string(config.title).c_str());
  gtk_window_set_default_size(impl_->window, config.width, config.height);
  gtk_window_set_decorated(impl_->window, config.decorations);
  gtk_window_set_resizable(impl_->window, config.resizable);
  gtk_window_set_icon_name(impl_->window, std::string(icon_name).c_str());
  GdkGeometry minimum{};
  minimum.min_width = config.min_width;
  minimum.min_height = config.min_height;
  // Minimum size from the config; fit() later replaces these hints with the values it computes.
  gtk_window_set_geometry_hints(impl_->window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  // Connected with impl_ as data so destroy() can disconnect it by that pointer.
  g_signal_connect(impl_->window, "delete-event", G_CALLBACK(delete_requested), impl_.get());
}

// destroy() returns early once the window is gone, so an earlier explicit call makes this a no-op.
Window::~Window() { destroy(); }

void Window::set_content(WebView& view) {
  // The view's widget becomes the window's single child.
  gtk_container_add(GTK_CONTAINER(impl_->window), GTK_WIDGET(view.native()));
}

void Window::set_background(const std::string& css_color) {
  GdkRGBA color;
  // Unparsable colours are ignored.
  if (!gdk_rgba_parse(&color, css_color.c_str())) return;
  // Written back from the parsed value, so only a colour reaches the style sheet.
  gchar* parsed = gdk_rgba_to_string(&color);
  const std::string css = std::string("window { background-color: ") + parsed + "; }";
  g_free(parsed);
  GtkCssProvider* provider = gtk_css_provider_new();
  // A provider that fails to load is dropped without touching the style.
  if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr)) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(impl_->window)),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // The style context keeps its own reference to an added provider.
  g_object_unref(provider);
}

void Window::set_icons(const std::vector<std::string>& png_images) {
  GList* icons = nullptr;
  for (const std::string& png : png_images) {
    // Each image is decoded separately; images that fail are skipped, and if none load the icon
    // list stays unchanged.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (loader == nullptr) continue;
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()),
                                      png.size(), nullptr) &&
              gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns its pixbuf, so a reference is taken before the loader is released.
    if (pixbuf != nullptr) icons = g_list_append(icons, g_object_ref(pixbuf));
    g_object_unref(loader);
  }
  if (icons != nullptr) gtk_window_set_icon_list(impl_->window, icons);
  // The window keeps its own references, so the list and the references taken above are released
  // here.
  g_list_free_full(icons, g_object_unref);
}

std::optional<std::string> Window::fit() {
  auto monitor = impl_->current_monitor();
  // Returns an error text rather than fitting against guessed geometry.
  if (!monitor) return "no monitor to fit the window to";
  const int scale = static_cast<int>(monitor->scale);
  const Impl::Sizes sizes = impl_->sizes();
  // Converts logical to physical pixels with negatives clamped to 0, e.g. 800 at scale 2 gives
  // 1600.
  const auto physical = [scale](int logical) {
    return static_cast<std::uint32_t>(std::max(0, logical) * scale);
  };
  host::WindowFit fit =
      host::fit_window(*monitor, {physical(sizes.width), physical(sizes.height),
                                  physical(sizes.outer_width), physical(sizes.outer_height)});

  // Back to logical pixels by integer division with a floor of 1, e.g. 1601 at scale 2 gives 800
  // and 0 gives 1.
  const auto logical = [scale](std::uint64_t pixels) {
    return std::max(1, static_cast<int>(pixels / static_cast<std::uint64_t>(scale)));
  };
  GdkGeometry minimum{};
  minimum.min_width = logical(fit.min_width);
  minimum.min_height = logical(fit.min_height);
  // The computed minimum replaces the one set from the config.
  gtk_window_set_geometry_hints(impl_->window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  // Resizes only when fit_window asks to; the move is always done.
  if (fit.resize) {
    gtk_window_resize(impl_->window, logical(fit.inner_width), logical(fit.inner_height));
  }
  // The fit's position is in physical pixels; dividing by the scale gives the logical position GTK
  // takes.
  gtk_window_move(impl_->window, static_cast<int>(fit.x / scale), static_cast<int>(fit.y / scale));
  // Records the basis from the sizes read before this fit's resize, for needs_refit to compare
  // against later.
  impl_->last_fit = Impl::basis(*monitor, sizes);
  return std::nullopt;
}

namespace {

// Carries both pointers for the signal callbacks: fit() is a Window method while the sizes and
// last basis live in Impl.
struct RefitContext {
  Window* window;
  Window::Impl* impl;
};

// Fits again only when needs_refit finds the monitor or frame changed since the last fit; without
// a monitor it does nothing.
void refit_if_needed(RefitContext* context) {
  auto monitor = context->impl->current_monitor();
  if (!monitor) return;
  const auto now = Window::Impl::basis(*monitor, context->impl->sizes());
  if (!host::needs_refit(context->impl->last_fit, now)) return;
  // Errors go to the logger, if one is set.
  if (auto error = context->window->fit()) {
    if (context->impl->log) context->impl->log("window fit failed: " + *error);
  }
}

// Returns FALSE so the event keeps propagating to other handlers.
gboolean refit_after_event(GtkWidget*, GdkEvent*, gpointer data) {
  refit_if_needed(static_cast<RefitContext*>(data));
  return FALSE;
}

// The window manager tells the frame it draws through this property, possibly after the map.
gboolean refit_after_frame_change(GtkWidget*, GdkEventProperty* event, gpointer data) {
  // Other property changes are ignored.
  if (event->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) {
    refit_if_needed(static_cast<RefitContext*>(data));
  }
  return FALSE;
}

}  // namespace

void Window::refit_on_monitor_change(std::function<void(const std::string&)> log) {
  impl_->log = std::move(log);
  // One context is shared by all four connections; the configure-event connection owns it and
  // deletes it when that connection goes away, e.g. when the window is finalized.
  auto* context = new RefitContext{this, impl_.get()};
  g_signal_connect_data(
      impl_->window, "configure-event", G_CALLBACK(refit_after_event), context,
      [](gpointer data, GClosure*) { delete static_cast<RefitContext*>(data); }, G_CONNECT_AFTER);
  // The first fit runs before the window is mapped, without the frame: fit again once it is known.
  g_signal_connect_after(impl_->window, "map-event", G_CALLBACK(refit_after_event), context);
  // Property change events are delivered only with this mask added.
  gtk_widget_add_events(GTK_WIDGET(impl_->window), GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect_after(impl_->window, "property-notify-event",
                         G_CALLBACK(refit_after_frame_change), context);
  // A scale change alters physical sizes even when the logical ones stay the same.
  g_signal_connect(impl_->window, "notify::scale-factor",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
                     refit_if_needed(static_cast<RefitContext*>(data));
                   }),
                   context);
}

void Window::on_close(std::function<void()> handler) { impl_->close_handler = std::move(handler); }

void Window::destroy() {
  // A second call finds no window and returns.
  if (impl_->window == nullptr) return;
  // Disconnects the delete handler, which carries impl_ as data, before the window is torn down.
  g_signal_handlers_disconnect_by_data(impl_->window, impl_.get());
  // Destroying ends the toolkit's hold on the window; the unref then releases this object's own
  // reference.
  gtk_widget_destroy(GTK_WIDGET(impl_->window));
  g_object_unref(impl_->window);
  impl_->window = nullptr;
}

void Window::show() {
  // show_all also shows the web view child.
  if (impl_->window) gtk_widget_show_all(GTK_WIDGET(impl_->window));
}

void Window::unminimize() {
  if (impl_->window) gtk_window_deiconify(impl_->window);
}

void Window::focus() {
  if (impl_->window) gtk_window_present(impl_->window);
}

namespace {

// Clears the urgency hint on the first focus and removes itself, so it runs at most once per
// raise.
gboolean clear_urgency(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(clear_urgency), nullptr);
  return FALSE;
}

}  // namespace

// With an activation token the window manager is given it for focus; without one the window is
// also marked urgent until it next gains focus.
void Window::raise(std::string_view activation_token) {
  if (impl_->window == nullptr) return;
  show();
  unminimize();
  if (activation_token.empty()) {
    gtk_window_set_urgency_hint(impl_->window, TRUE);
    // The flag has done its job once the user comes to the window.
    g_signal_handlers_disconnect_by_func(impl_->window, reinterpret_cast<gpointer>(clear_urgency),
                                         nullptr);
    // The disconnect just above keeps repeated raises from stacking several clear_urgency
    // handlers.
    g_signal_connect(impl_->window, "focus-in-event", G_CALLBACK(clear_urgency), nullptr);
  } else {
    // The startup id hands the token to the window manager with the window.
    gtk_window_set_startup_id(impl_->window, std::string(activation_token).c_str());
  }
  // Presenting comes last, after the window is shown, deiconified and any token or hint is set.
  focus();
}

}  // namespace velmor::platform
