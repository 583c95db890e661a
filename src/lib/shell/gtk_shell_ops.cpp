/*
 * Fills the ShellOps table with GTK and WebKit actions and, under automation, wraps its dialog
 * entries so that each request is logged first. Most window operations check the label on the
 * calling thread, then look the window up again on the main thread, because it may have gone in
 * between. An empty error from them therefore means the step was accepted, not that it has been
 * carried out. apply_automation_seams works on a table that is already filled, after the log path
 * is set.
 */
#include "lib/update/updater_plugin.h"
#include "lib/shell/gtk_shell_ops.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lib/base/json_writer.h"
#include "lib/shell/automation.h"
#include "lib/shell/dialogs.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/opener.h"
#include "lib/shell/quick_capture.h"
#include "lib/shell/web_view.h"
#include "lib/shell/shell_state.h"
#include "common/utf8.h"

namespace mq::shell {
namespace {

std::string unavailable(std::string_view label) {
  return label == "main" ? "The main window is unavailable"
                         : "The window " + parsel::utf8_replace_invalid(label) + " is unavailable";
}

// A window step: done at once on the main thread, queued from elsewhere
// (queued steps keep their order; nobody waits for them).
ShellError window_step(std::string_view label, std::function<void(ShellWindow&)> step) {
  // Asks for the label, not the window: open_window claims a label before its window is created,
  // so a step requested right after it is still accepted.
  if (!window_label_taken(label)) return unavailable(label);
  // The label is copied because the caller's view may be gone when the queued step runs.
  run_on_main([label = std::string(label), step = std::move(step)] {
    if (ShellWindow* w = find_window(label)) step(*w);
  });
  return std::nullopt;
}

// A window step for a later turn of the main loop, so that the reply of the
// call that asked for it reaches its page first.
ShellError window_step_after_reply(std::string_view label, void (*step)(ShellWindow&)) {
  if (!window_label_taken(label)) return unavailable(label);
  struct Later {
    std::string label;
    void (*step)(ShellWindow&);
  };
  // An idle source runs only once control is back in the main loop, even when this is called on
  // the main thread, where window_step would act at once.
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* later = static_cast<Later*>(data);
        if (ShellWindow* w = find_window(later->label)) later->step(*w);
        return G_SOURCE_REMOVE;
      },
      new Later{std::string(label), step}, [](gpointer data) { delete static_cast<Later*>(data); });
  return std::nullopt;
}

// GTK wants the button and the root-window position of the press. The call carries neither, so
// button 1 is assumed and the pointer's present position is used.
void start_window_drag(ShellWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window.window, 1, x, y, gtk_get_current_event_time());
}

// Comes back only under test or on failure, since a successful execv replaces the running program.
// The result is then empty under test, or the text of errno.
ShellError restart_now() {
  const std::vector<std::string>& saved = shell_state().argv;
  // After an update the running image's own link names the replaced (deleted)
  // file, so exec the installed program by the path captured at start-up.
  const std::string& installed = update::installed_program_path();
  const char* program = installed.empty() ? "/proc/self/exe" : installed.c_str();
  // Under test the restart is logged with the program it would exec.
  if (automation_log_enabled()) {
    automation_log("restart", {{"program", program}});
    return std::nullopt;
  }
  // The pointers borrow the strings held in shell_state().argv, which must stay unchanged until
  // execv. The closing null is what ends the list for execv.
  std::vector<char*> argv;
  for (const std::string& a : saved) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);  // exec drops what stdio still buffers
  execv(program, argv.data());
  return std::string("The program could not restart: ") + std::strerror(errno);
}

// Flattens the filters into one log field: "Text" with txt and md, then "PDF" with pdf, gives
// "Text:txt,md;PDF:pdf".
std::string filters_text(const std::vector<FileFilter>& filters) {
  std::string out;
  for (const FileFilter& f : filters) {
    if (!out.empty()) out += ";";
    out += f.name + ":";
    for (size_t i = 0; i < f.extensions.size(); ++i) out += (i ? "," : "") + f.extensions[i];
  }
  return out;
}

}  // namespace

ShellOps make_gtk_shell_ops() {
  ShellOps ops;
  ops.window_exists = [](std::string_view label) { return window_label_taken(label); };
  ops.show_window = [](std::string_view label) {
    return window_step(label, [](ShellWindow& w) { gtk_widget_show(GTK_WIDGET(w.window)); });
  };
  ops.unminimize_window = [](std::string_view label) {
    return window_step(label, [](ShellWindow& w) { gtk_window_deiconify(w.window); });
  };
  ops.focus_window = [](std::string_view label) {
    return window_step(label, [](ShellWindow& w) {
      gtk_window_present_with_time(w.window, gtk_get_current_event_time());
      gtk_widget_grab_focus(GTK_WIDGET(w.view));
    });
  };
  ops.open_window = [](const WindowOptions& options, std::function<void()> on_destroyed) -> ShellError {
    // Claimed before the creation is queued, so a second request for the same label is refused
    // even while the first window is still waiting to be built.
    if (!claim_window_label(options.label))
      return "A window labelled " + parsel::utf8_replace_invalid(options.label) + " already exists";
    // The lambda is mutable because on_destroyed is moved out of it; it can be run only once.
    run_on_main([options, on_destroyed = std::move(on_destroyed)]() mutable {
      create_shell_window(options, std::move(on_destroyed));
    });
    return std::nullopt;
  };
  ops.close_window = [](std::string_view label) {
    return window_step(label, [](ShellWindow& w) { request_window_close(w); });
  };
  ops.emit_event = [](std::string_view label, std::string_view name, std::string_view payload) -> ShellError {
    if (!window_label_taken(label)) return unavailable(label);
    // All three texts are copied, as the views need not outlive this call.
    run_on_main([label = std::string(label), name = std::string(name), payload = std::string(payload)] {
      if (ShellWindow* w = find_window(label)) deliver_event(*w, name, payload);
    });
    return std::nullopt;
  };
  ops.window_labels = [] {
    std::vector<std::string> labels;
    for (ShellWindow* w : shell_state().windows) labels.push_back(w->label);
    return labels;
  };
  // Erasing through the iterator takes out a single entry, and a name that is not there is
  // ignored.
  ops.listen_event = [](std::string_view label, std::string_view name, bool listen) {
    return window_step(label, [name = std::string(name), listen](ShellWindow& w) {
      if (listen)
        w.listening.insert(name);
      else if (auto it = w.listening.find(name); it != w.listening.end())
        w.listening.erase(it);
    });
  };
  // Reports the flag that set_keep_above stored, not what the window manager made of the request.
  // An unknown label gives false.
  ops.keeps_above = [](std::string_view label) {
    const ShellWindow* w = find_window(label);
    return w && w->keep_above;
  };
  ops.set_keep_above = [](std::string_view label, bool above) {
    return window_step(label, [above](ShellWindow& w) {
      w.keep_above = above;
      gtk_window_set_keep_above(w.window, above ? TRUE : FALSE);
    });
  };
  ops.start_dragging = [](std::string_view label) { return window_step(label, start_window_drag); };
  // Destroys the widget directly, whereas close_window goes through request_window_close.
  ops.destroy_window = [](std::string_view label) {
    return window_step_after_reply(label, [](ShellWindow& w) { gtk_widget_destroy(GTK_WIDGET(w.window)); });
  };
  ops.print_window = [](std::string_view label) { return window_step_after_reply(label, print_page); };
  ops.shell_version = [] {
    return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
  };
  ops.save_dialog = run_save_dialog;
  ops.folder_dialog = run_folder_dialog;
  ops.message_box = run_message_box;
  ops.open_url = [](std::string_view url) { return open_with_system_handler(url, {"http", "https", "mailto"}); };
  ops.quick_capture_status = quick_capture_status;
  ops.restart_process = [] {
    ShellError result;
    // exec from the main thread, between two events.
    if (on_main_thread()) return restart_now();
    // Waiting is what makes the capture by reference valid: `result` must live until the main
    // thread has written it.
    run_on_main_and_wait([&result] { result = restart_now(); });
    return result;
  };
  return ops;
}

void apply_automation_seams(ShellOps& ops) {
  // Goes first, so that the entries copied below are the ones this seam leaves in the table and
  // the logging wraps those.
  apply_dialog_test_seam(ops);
  update::apply_updater_test_seam();
  // Tested once, here: a log path set later would not add the wrappers.
  if (!automation_log_enabled()) return;
  // The old entry is copied before it is replaced. Calling ops.save_dialog from inside the new one
  // would recurse without end.
  auto save = ops.save_dialog;
  ops.save_dialog = [save](const SaveDialogOptions& o) {
    automation_log("save_dialog",
                   {{"title", o.title}, {"defaultName", o.default_name}, {"filters", filters_text(o.filters)}});
    return save(o);
  };
  auto folder = ops.folder_dialog;
  ops.folder_dialog = [folder](const FolderDialogOptions& o) {
    automation_log("folder_dialog", {{"title", o.title}});
    return folder(o);
  };
  auto message = ops.message_box;
  ops.message_box = [message](const MessageBoxOptions& o) {
    // Labels are joined with a bar: "Save" and "Discard" are logged as "Save|Discard", and an
    // empty list as an empty string.
    std::string buttons;
    for (const std::string& b : o.buttons) buttons += (buttons.empty() ? "" : "|") + b;
    automation_log("message_box", {{"title", o.title}, {"message", o.message}, {"buttons", buttons}});
    return message(o);
  };
}

}  // namespace mq::shell
