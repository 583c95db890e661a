/*
 * Binds a system-wide key on X11 and keeps a mutex-guarded record of whether that worked. A press
 * brings the main window forward and then sends its page an event, recording or clearing an error
 * on the way. Setup needs GTK to be initialised already, because without a default display it
 * records a failure and binds nothing.
 */
#include "lib/shell/quick_capture.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#include <keybinder.h>

#include <mutex>

#include "lib/shell/shell_state.h"

namespace mq::shell {
namespace {

// The same key in two spellings, one for the status record and one in the accelerator syntax
// Keybinder parses; change both together.
constexpr const char* kShortcut = "Ctrl+Alt+Space";
constexpr const char* kKeybinderShortcut = "<Ctrl><Alt>space";

std::mutex g_status_mutex;
QuickCaptureStatus g_status{false, kShortcut, std::nullopt};

// Keybinder is C code, so no exception may leave this callback.
void on_keybinding(const char*, void*) {
  try {
    on_quick_capture_shortcut();
  } catch (...) {
  }
}

bool x11_display() {
#ifdef GDK_WINDOWING_X11
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
#else
  return false;
#endif
}

}  // namespace

QuickCaptureStatus quick_capture_status() {
  std::lock_guard lock(g_status_mutex);
  return g_status;
}

void record_shortcut_registration(const std::optional<std::string>& failure) {
  std::lock_guard lock(g_status_mutex);
  g_status.registered = !failure.has_value();
  g_status.error = failure;
}

void record_shortcut_error(const std::optional<std::string>& failure) {
  std::lock_guard lock(g_status_mutex);
  // Without a registration, the stored error says why it failed, and a later call must not
  // overwrite or clear it.
  if (!g_status.registered) return;
  g_status.error = failure;
}

void setup_app() {
  // Keybinder grabs the key on the X server; elsewhere (Wayland) there is no
  // way for a program to take a system-wide key.
  if (!x11_display()) {
    record_shortcut_registration("Global shortcuts need an X11 session; this display does not offer them");
    return;
  }
  keybinder_init();
  if (!keybinder_bind(kKeybinderShortcut, on_keybinding, nullptr)) {
    record_shortcut_registration("Ctrl+Alt+Space could not be registered; another program may already use it");
    return;
  }
  record_shortcut_registration(std::nullopt);
}

void on_quick_capture_shortcut() {
  // Keybinder calls only on the press; the release never arrives here.
  ShellWindow* main = find_window("main");
  if (!main) {
    record_shortcut_error(std::string("Shortcut activation failed: ") + "The main window is unavailable");
    return;
  }
  gtk_widget_show(GTK_WIDGET(main->window));
  gtk_window_deiconify(main->window);
  const guint32 time = keybinder_get_current_event_time();
  // Passing the key press's own time helps a window manager that prevents focus stealing accept
  // the request.
  gtk_window_present_with_time(main->window, time ? time : GDK_CURRENT_TIME);
  deliver_event(*main, "quick-capture-requested", "null");
  // A successful press clears the error left by an earlier failed one.
  record_shortcut_error(std::nullopt);
}

}  // namespace mq::shell
