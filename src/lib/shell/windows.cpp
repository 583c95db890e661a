// The windows by label, their creation and their close handling.
#include <gtk/gtk.h>

#include <algorithm>
#include <mutex>

#include "lib/base/json_writer.h"
#include "lib/shell/app_menu.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/shell_state.h"
#include "lib/shell/web_view.h"
#include "common/utf8.h"

namespace mq::shell {
namespace {

std::mutex g_labels_mutex;
std::set<std::string, std::less<>> g_labels;  // windows that exist or are being made

void release_label(std::string_view label) {
  std::lock_guard lock(g_labels_mutex);
  if (auto it = g_labels.find(label); it != g_labels.end()) g_labels.erase(it);
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  try {
    auto* window = static_cast<ShellWindow*>(data);
    if (window->label != "main") return FALSE;
    // The page saves its documents and then destroys the window itself; a
    // page that does not listen (not loaded, crashed) cannot, so the window
    // closes as usual then.
    if (!window->listening.contains(std::string_view("mossquill:close-requested"))) return FALSE;
    // A page that no longer answers at all would keep the window forever.
    if (!webkit_web_view_get_is_web_process_responsive(window->view)) return FALSE;
    deliver_event(*window, "mossquill:close-requested", "null");
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<ShellWindow*>(data);
  try {
    ShellState& state = shell_state();
    state.windows.erase(std::remove(state.windows.begin(), state.windows.end(), window), state.windows.end());
    if (window->content_manager) g_signal_handlers_disconnect_by_data(window->content_manager, window);
    if (window->view) g_signal_handlers_disconnect_by_data(window->view, window);
    release_label(window->label);
    if (window->on_destroyed) window->on_destroyed();
    if (state.windows.empty()) gtk_main_quit();  // the process ends with its last window
  } catch (...) {
  }
  if (window->content_manager) g_object_unref(window->content_manager);
  delete window;
}

}  // namespace

ShellState& shell_state() {
  static ShellState state;
  return state;
}

ShellWindow* find_window(std::string_view label) {
  for (ShellWindow* w : shell_state().windows)
    if (w->label == label) return w;
  return nullptr;
}

ShellWindow* window_of_view(WebKitWebView* view) {
  for (ShellWindow* w : shell_state().windows)
    if (w->view == view) return w;
  return nullptr;
}

bool window_label_taken(std::string_view label) {
  std::lock_guard lock(g_labels_mutex);
  return g_labels.contains(label);
}

bool claim_window_label(std::string_view label) {
  std::lock_guard lock(g_labels_mutex);
  return g_labels.emplace(label).second;
}

ShellWindow* create_shell_window(const WindowOptions& options, std::function<void()> on_destroyed) {
  auto* window = new ShellWindow;
  window->label = options.label;
  window->on_destroyed = std::move(on_destroyed);
  window->window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window->window, options.title.c_str());
  gtk_window_set_default_size(window->window, options.width, options.height);
  GdkGeometry geometry{};
  geometry.min_width = options.min_width;
  geometry.min_height = options.min_height;
  gtk_window_set_geometry_hints(window->window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_set_role(window->window, options.label.c_str());

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window->window), box);
  // Every window shows the menu; its items always speak to "main".
  gtk_box_pack_start(GTK_BOX(box), build_app_menu(window->window), FALSE, FALSE, 0);
  window->view = create_page_view(*window, options.page);
  gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(window->view), TRUE, TRUE, 0);

  shell_state().windows.push_back(window);
  g_signal_connect(window->window, "delete-event", G_CALLBACK(on_delete_event), window);
  g_signal_connect(window->window, "destroy", G_CALLBACK(on_destroy), window);
  // A window manager that reports its "above" state (e.g. from its own window menu) wins.
  g_signal_connect(window->window, "window-state-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* event, gpointer data) -> gboolean {
                     if (event->changed_mask & GDK_WINDOW_STATE_ABOVE)
                       static_cast<ShellWindow*>(data)->keep_above =
                           (event->new_window_state & GDK_WINDOW_STATE_ABOVE) != 0;
                     return FALSE;
                   }),
                   window);
  gtk_widget_show_all(GTK_WIDGET(window->window));
  gtk_widget_grab_focus(GTK_WIDGET(window->view));
  if (window->close_pending) request_window_close(*window);
  return window;
}

void request_window_close(ShellWindow& window) {
  // As the window's own close button: the delete-event decides.
  gtk_window_close(window.window);
}

void deliver_event(ShellWindow& window, std::string_view name, std::string_view payload_json) {
  if (!window.view) return;
  // Name and payload travel as arguments of a fixed function, never as
  // script text, so no payload can change what runs.
  const std::string safe_name = parsel::utf8_replace_invalid(name);
  const std::string safe_payload = parsel::utf8_replace_invalid(payload_json);
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "name", g_variant_new_string(safe_name.c_str()));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(safe_payload.c_str()));
  webkit_web_view_call_async_javascript_function(
      window.view, "if (typeof window.__mossquillReceive === 'function') window.__mossquillReceive(name, payload);", -1,
      g_variant_builder_end(&builder), nullptr, nullptr, nullptr, nullptr, nullptr);
}

void bring_forward(ShellWindow& window) {
  GtkWidget* widget = GTK_WIDGET(window.window);
  gtk_widget_show(widget);
  gtk_window_deiconify(window.window);
  gtk_window_present_with_time(window.window, gtk_get_current_event_time());
}

}  // namespace mq::shell
