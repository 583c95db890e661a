// The shell's own plug-in commands that the pages call: events between the
// windows, destroying and dragging a window, the dialogs, the URL opener,
// the restart and the application's identity.
#include <nlohmann/json.hpp>

#include <string>

#include "lib/config/permissions.h"
#include "lib/base/arguments.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/shell/bridge.h"
#include "lib/shell/main_thread.h"
#include "lib/shell/web_view.h"
#include "lib/update/updater_plugin.h"
#include "engine/base/utf8.h"

namespace mq::shell {
namespace {

using nlohmann::json;

// Event names as the page may use them: letters, digits, "-", "/", ":" and "_".
bool valid_event_name(std::string_view name) {
  // The loop below would accept an empty name, so it is refused here. "note/saved" passes; "note
  // saved" and "note.saved" do not.
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string read_event_name(const Arguments& args) {
  std::string name = read_string(args, "event");
  if (!valid_event_name(name))
    throw std::runtime_error("Event names may use only letters, digits, \"-\", \"/\", \":\" and \"_\".");
  return name;
}

// Gives the "payload" member as compact JSON text, or "null" when the call has none or its
// arguments are not an object. The replace handler swaps invalid UTF-8 for the replacement
// character, where the default handler would throw.
std::string payload_json(const json& payload) {
  const auto it = payload.is_object() ? payload.find("payload") : payload.end();
  if (it == payload.end()) return "null";
  return it->dump(-1, ' ', false, json::error_handler_t::replace);
}

// A missing key and a value that is not a string both give nullopt, so callers can supply their
// default with value_or.
std::optional<std::string> optional_text(const json& payload, const char* key) {
  if (!payload.is_object()) return std::nullopt;
  const auto it = payload.find(key);
  if (it == payload.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Nothing chosen becomes JSON null, which the page can tell apart from an empty string.
Reply json_optional_string(const std::optional<std::string>& text) {
  return text ? Reply::json(json_string(parsel::utf8_replace_invalid(*text))) : Reply::null();
}

// Dialogs wait for the writer: they run on the blocking pool and answer later.
template <class Work>
void answer_from_blocking_pool(Call& call, Work work) {
  // The resolver is copied and the work moved into the task, because the caller's Call may be gone
  // before the dialog closes. Exceptions have to become rejections here: handle_plugin_command has
  // returned by then and can no longer catch them.
  Runtime::shared().spawn([resolver = call.resolver, work = std::move(work)]() mutable {
    try {
      resolver(Runtime::shared().run_blocking(work));
    } catch (const std::exception& error) {
      resolver(Reply::reject(error.what()));
    } catch (...) {
      resolver(Reply::reject("The dialog failed"));
    }
  });
}

void start_dragging(ShellWindow& window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window.window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The window manager takes over the move from here. It needs the pointer's position in root
  // coordinates, the mouse button held (1, the primary one) and the time of the event that started
  // the drag.
  gtk_window_begin_move_drag(window.window, 1, x, y, gtk_get_current_event_time());
}

// Finds the command by name and either returns its reply or sets `replied`, which means the
// resolver has been or will be used elsewhere and the returned value is ignored. A throw before
// `replied` is set becomes a rejection in handle_plugin_command, so arguments are checked before
// that point.
Reply run_plugin(ShellWindow& window, Call& call, const json& payload, bool& replied) {
  // Holds a pointer to payload, so work that outlives this call must capture values already read
  // from it, not args.
  const Arguments args{call.command, &payload, call.body.has_value()};
  const std::string_view key = call.command;
  ShellState& state = shell_state();
  const ShellOps& ops = state.ops;

  if (key == "plugin:event|listen") {
    // The set keeps a name once, however often the page listens, so a single unlisten removes it.
    window.listening.insert(read_event_name(args));
    return Reply::null();
  }
  if (key == "plugin:event|unlisten") {
    const std::string name = read_event_name(args);
    if (auto it = window.listening.find(name); it != window.listening.end()) window.listening.erase(it);
    return Reply::null();
  }
  if (key == "plugin:event|emit_to") {
    const std::string target = read_string(args, "target");
    const std::string name = read_event_name(args);
    // An unknown target is not an error: nothing is delivered and the page still gets null.
    if (ShellWindow* to = find_window(target)) deliver_event(*to, name, payload_json(payload));
    return Reply::null();
  }
  if (key == "plugin:event|emit") {
    const std::string name = read_event_name(args);
    const std::string data = payload_json(payload);
    // Walks a copy of the list, so a delivery that opens or closes a window cannot invalidate the
    // loop's iterators.
    for (ShellWindow* to : std::vector<ShellWindow*>(state.windows)) deliver_event(*to, name, data);
    return Reply::null();
  }
  if (key == "plugin:window|destroy") {
    // Answer first; the page goes with its window.
    replied = true;
    call.resolver(Reply::null());
    // Captures the label and looks the window up again, since a reference could dangle if the work
    // runs after the window has gone. On the main thread this runs at once, so `window` must not
    // be used afterwards.
    run_on_main([label = window.label] {
      if (ShellWindow* w = find_window(label)) gtk_widget_destroy(GTK_WIDGET(w->window));
    });
    return Reply::null();
  }
  if (key == "plugin:window|is_always_on_top") return Reply::json(window.keep_above ? "true" : "false");
  if (key == "plugin:window|set_always_on_top") {
    // The checks come before the indexing because payload is const, and operator[] on a const
    // object requires the key to exist.
    if (!payload.is_object() || !payload.contains("value") || !payload["value"].is_boolean())
      throw std::runtime_error("Always on Top needs a value of true or false.");
    window.keep_above = payload["value"].get<bool>();
    gtk_window_set_keep_above(window.window, window.keep_above ? TRUE : FALSE);
    return Reply::null();
  }
  if (key == "plugin:window|start_dragging") {
    start_dragging(window);
    return Reply::null();
  }
  if (key == "plugin:webview|print") {
    // Answer first: the print dialog holds the main loop until it closes.
    replied = true;
    call.resolver(Reply::null());
    run_on_main([label = window.label] {
      if (ShellWindow* w = find_window(label)) print_page(*w);
    });
    return Reply::null();
  }
  if (key == "plugin:dialog|open") {
    // value() gives false for a missing key but throws when the key holds something other than a
    // boolean; that reaches the page as a rejection.
    const bool directory = payload.is_object() && payload.value("directory", false);
    const bool multiple = payload.is_object() && payload.value("multiple", false);
    if (!directory || multiple) throw std::runtime_error("Only a single folder can be chosen here.");
    FolderDialogOptions options;
    options.title = optional_text(payload, "title").value_or("Choose a writing folder");
    replied = true;
    // The options are copied because this frame is gone when the dialog runs. `ops` is a reference
    // into the shell state, which has to outlive the job.
    answer_from_blocking_pool(call, [options, &ops] { return json_optional_string(ops.folder_dialog(options)); });
    return Reply::null();
  }
  if (key == "plugin:dialog|save") {
    SaveDialogOptions options;
    options.title = optional_text(payload, "title").value_or("Save");
    options.default_name = optional_text(payload, "defaultPath").value_or("");
    if (payload.is_object() && payload.contains("filters") && payload["filters"].is_array()) {
      for (const json& f : payload["filters"]) {
        // Entries that are not objects are skipped, while a filter without extensions is still
        // passed on with an empty list. A "name" that is not a string throws and rejects the call.
        if (!f.is_object()) continue;
        FileFilter filter;
        filter.name = f.value("name", std::string());
        if (f.contains("extensions") && f["extensions"].is_array())
          for (const json& e : f["extensions"])
            if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
        options.filters.push_back(std::move(filter));
      }
    }
    replied = true;
    answer_from_blocking_pool(call, [options, &ops] { return json_optional_string(ops.save_dialog(options)); });
    return Reply::null();
  }
  if (key == "plugin:dialog|message") {
    MessageBoxOptions options;
    options.message = read_string(args, "message");
    options.title = optional_text(payload, "title").value_or("mossquill");
    const std::string kind = optional_text(payload, "kind").value_or("info");
    // An unrecognised kind falls back to Info, just as a missing one does.
    options.kind = kind == "error" ? MessageKind::Error : kind == "warning" ? MessageKind::Warning : MessageKind::Info;
    if (payload.contains("buttons") && payload["buttons"].is_array())
      for (const json& b : payload["buttons"])
        if (b.is_string()) options.buttons.push_back(b.get<std::string>());
    replied = true;
    answer_from_blocking_pool(call, [options, &ops] {
      const std::optional<std::size_t> chosen = ops.message_box(options);
      // The page gets the chosen button's index as a JSON number, such as 1, or null when nothing
      // was chosen.
      return chosen ? Reply::json(std::to_string(*chosen)) : Reply::null();
    });
    return Reply::null();
  }
  if (key == "plugin:opener|open_url") {
    const std::string url = read_string(args, "url");
    const AppContext* context = state.context;
    // The permission scope is consulted before the opener is reached, and a missing context counts
    // as a refusal.
    if (!context || !url_allowed_by_scope(context->permissions.opener_scope, url))
      throw std::runtime_error("Not allowed to open url " + url);
    if (ShellError error = ops.open_url(url)) throw std::runtime_error(*error);
    return Reply::null();
  }
  if (key == "plugin:process|restart") {
    if (ShellError error = ops.restart_process()) throw std::runtime_error(*error);
    return Reply::null();
  }
  if (key == "plugin:app|version" || key == "plugin:app|name" || key == "plugin:app|identifier") {
    const AppContext* context = state.context;
    if (!context) throw std::runtime_error("The application context is unavailable");
    const std::string& value = key == "plugin:app|version" ? context->version
                               : key == "plugin:app|name"  ? context->product_name
                                                           : context->identifier;
    return Reply::json(json_string(value));
  }
  if (key == "plugin:app|shell_version") {
    return Reply::json(json_string(std::to_string(webkit_get_major_version()) + "." +
                                   std::to_string(webkit_get_minor_version()) + "." +
                                   std::to_string(webkit_get_micro_version())));
  }
  if (key == "plugin:updater|check") {
    replied = true;
    answer_from_blocking_pool(
        call, [] { return Reply::json(update::plugin_check(update::build_updater_settings(), MQ_APP_VERSION)); });
    return Reply::null();
  }
  if (key == "plugin:updater|download" || key == "plugin:updater|install" ||
      key == "plugin:updater|download_and_install") {
    // Read before `replied` is set, so a bad id is rejected by handle_plugin_command rather than
    // inside the job.
    const std::uint64_t rid = read_u64(args, "rid");
    // Each flag is defined by excluding the other command: "download" gives true and false,
    // "install" gives false and true, and "download_and_install" gives true for both, with the
    // download first.
    const bool download = key != "plugin:updater|install";
    const bool install = key != "plugin:updater|download";
    replied = true;
    answer_from_blocking_pool(call, [rid, download, install] {
      const update::UpdaterSettings settings = update::build_updater_settings();
      if (download) update::plugin_download(settings, rid);
      if (install) update::plugin_install(settings, rid, update::installed_program_path());
      return Reply::null();
    });
    return Reply::null();
  }
  if (key == "plugin:resources|close") {
    // Runs directly, without the blocking pool; the reply is the boolean that plugin_close
    // returns.
    return Reply::json(json_bool(update::plugin_close(read_u64(args, "rid"))));
  }
  throw std::runtime_error("Command " + call.command + " not found");
}

}  // namespace

// Answers each call through its resolver, either here or in the branch that set `replied`. That
// flag also guards the catch, so an exception thrown after an early answer does not send a second
// one.
void handle_plugin_command(ShellWindow& window, Call call) {
  bool replied = false;
  try {
    json payload = json::object();
    if (!call.body) {
      // With exceptions turned off, malformed text gives a discarded value, which is replaced by
      // an empty object. Such a call then behaves as if it had no arguments, as does one that
      // carries a raw body.
      payload = json::parse(call.arguments, nullptr, false);
      if (payload.is_discarded()) payload = json::object();
    }
    Reply answer = run_plugin(window, call, payload, replied);
    if (!replied) call.resolver(std::move(answer));
  } catch (const std::exception& error) {
    if (!replied) call.resolver(Reply::reject(error.what()));
  }
}

}  // namespace mq::shell
