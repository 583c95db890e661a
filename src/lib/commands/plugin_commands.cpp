/*
 * Carries the pages' plug-in calls to the shell's operations, the updater and the application
 * context. A handler reads its arguments, calls arguments_read, and only then judges their values
 * and does the work, so a wrong argument type is told apart from a refusal. Shell errors pass
 * through check and become exceptions, except in the two emit commands, which drop them. Dialogs
 * and the updater's check, download and install go through run_blocking. The table at the end ties
 * each name to its handler, its mode and, for some rows, the windows that may call it.
 */
#include "lib/commands/plugin_commands.h"

#include <stdexcept>
#include <string>

#include "common/utf8.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "lib/config/app_context.h"
#include "lib/config/permissions.h"
#include "lib/update/updater_plugin.h"

namespace mq {
namespace {

// The test is whether an error is present, not whether it has text: a ShellError holding an empty
// string still throws.
void check(const ShellError& error) {
  if (error) throw std::runtime_error(*error);
}

// Event names as the page may use them: letters, digits, "-", "/", ":" and "_".
bool valid_event_name(std::string_view name) {
  // The loop below finds no bad character in an empty name and would accept it, so it is refused
  // here.
  if (name.empty()) return false;
  for (char c : name) {
    // Plain range tests do not depend on the locale and refuse every byte of a non-ASCII
    // character. "mossquill:menu" passes, while "menu.open" stops at the dot.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Checked once all arguments are read: a name the page may not use is a
// refusal of the work, not of the argument's type.
void check_event_name(std::string_view name) {
  if (!valid_event_name(name))
    throw std::runtime_error("Event names may use only letters, digits, \"-\", \"/\", \":\" and \"_\".");
}

// The name, version and identifier commands come through here, so a context that is not set
// becomes a rejection instead of a null dereference.
const AppContext& context() {
  const AppContext* ctx = app_context();
  if (!ctx) throw std::runtime_error("The application context is unavailable");
  return *ctx;
}

// File names on Linux are bytes and need not be UTF-8, but JSON text must be, so invalid sequences
// are replaced before quoting. A dismissed dialog becomes null, which the page can tell from a
// path.
Reply json_optional_string(const std::optional<std::string>& text) {
  return text ? Reply::json(json_string(parsel::utf8_replace_invalid(*text))) : Reply::null();
}

Reply event_listen(CommandContext& ctx) {
  const std::string name = read_string(ctx.args, "event");
  arguments_read(ctx.args);
  check_event_name(name);
  // The window is taken from the call, not from an argument, so a page can change only its own
  // listening.
  check(ctx.shell.listen_event(ctx.call.window, name, true));
  return Reply::null();
}

Reply event_unlisten(CommandContext& ctx) {
  const std::string name = read_string(ctx.args, "event");
  arguments_read(ctx.args);
  check_event_name(name);
  check(ctx.shell.listen_event(ctx.call.window, name, false));
  return Reply::null();
}

// An event for a window that is not open goes nowhere, silently.
Reply event_emit_to(CommandContext& ctx) {
  const std::string target = read_string(ctx.args, "target");
  const std::string name = read_string(ctx.args, "event");
  const std::string payload = read_any_json(ctx.args, "payload");
  arguments_read(ctx.args);
  check_event_name(name);
  // The window can still go away between the look-up and the sending, so the result of emit_event
  // is dropped too.
  if (ctx.shell.window_exists(target)) (void)ctx.shell.emit_event(target, name, payload);
  return Reply::null();
}

Reply event_emit(CommandContext& ctx) {
  const std::string name = read_string(ctx.args, "event");
  const std::string payload = read_any_json(ctx.args, "payload");
  arguments_read(ctx.args);
  check_event_name(name);
  // The sender's own window is among the labels. A window that cannot be reached does not stop the
  // event from going to the rest.
  for (const std::string& label : ctx.shell.window_labels()) (void)ctx.shell.emit_event(label, name, payload);
  return Reply::null();
}

Reply window_destroy(CommandContext& ctx) {
  arguments_read(ctx.args);
  // The shell destroys the window only after this call has answered, so the null reply goes out
  // first.
  check(ctx.shell.destroy_window(ctx.call.window));
  return Reply::null();
}

Reply window_is_always_on_top(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_bool(ctx.shell.keeps_above(ctx.call.window)));
}

Reply window_set_always_on_top(CommandContext& ctx) {
  std::optional<bool> above;
  // A missing or mistyped value leaves above empty instead of ending in the usual argument
  // rejection, so that the sentence below can be given.
  try {
    above = read_bool(ctx.args, "value");
  } catch (const ArgumentError&) {
  }
  arguments_read(ctx.args);
  // The page shows this sentence as it is.
  if (!above) throw std::runtime_error("Always on Top needs a value of true or false.");
  check(ctx.shell.set_keep_above(ctx.call.window, *above));
  return Reply::null();
}

Reply window_start_dragging(CommandContext& ctx) {
  arguments_read(ctx.args);
  check(ctx.shell.start_dragging(ctx.call.window));
  return Reply::null();
}

Reply webview_print(CommandContext& ctx) {
  arguments_read(ctx.args);
  check(ctx.shell.print_window(ctx.call.window));
  return Reply::null();
}

// Dialogs wait for the writer: they run on the blocking pool.
Reply dialog_open(CommandContext& ctx) {
  // Both flags default to false, so a call without arguments is refused below. Only directory true
  // with multiple absent or false goes on to the dialog.
  const bool directory = read_optional_bool(ctx.args, "directory").value_or(false);
  const bool multiple = read_optional_bool(ctx.args, "multiple").value_or(false);
  FolderDialogOptions options;
  options.title = read_optional_string(ctx.args, "title").value_or("Choose a writing folder");
  arguments_read(ctx.args);
  if (!directory || multiple) throw std::runtime_error("Only a single folder can be chosen here.");
  const ShellOps& shell = ctx.shell;
  // Capturing the locals by reference relies on run_blocking returning the lambda's result: this
  // frame, with options in it, lasts until the dialog has closed.
  return ctx.runtime.run_blocking([&] { return json_optional_string(shell.folder_dialog(options)); });
}

Reply dialog_save(CommandContext& ctx) {
  SaveDialogOptions options;
  options.title = read_optional_string(ctx.args, "title").value_or("Save");
  options.default_name = read_optional_string(ctx.args, "defaultPath").value_or("");
  // The fields of each filter are read here, ahead of arguments_read, so a malformed filter counts
  // as an argument error. Without filters the list stays empty.
  if (auto filters = read_optional_record_list(ctx.args, "filters", "FileFilter")) {
    for (const RecordReader& f : *filters)
      options.filters.push_back(FileFilter{f.string_field("name"), f.string_list_field("extensions")});
  }
  arguments_read(ctx.args);
  const ShellOps& shell = ctx.shell;
  return ctx.runtime.run_blocking([&] { return json_optional_string(shell.save_dialog(options)); });
}

Reply dialog_message(CommandContext& ctx) {
  MessageBoxOptions options;
  options.message = read_string(ctx.args, "message");
  options.title = read_optional_string(ctx.args, "title").value_or("mossquill");
  const std::string kind = read_optional_string(ctx.args, "kind").value_or("info");
  // A kind other than "error" or "warning" is shown as Info and not refused.
  options.kind = kind == "error" ? MessageKind::Error : kind == "warning" ? MessageKind::Warning : MessageKind::Info;
  options.buttons = read_optional_string_list(ctx.args, "buttons").value_or(std::vector<std::string>{});
  arguments_read(ctx.args);
  const ShellOps& shell = ctx.shell;
  return ctx.runtime.run_blocking([&] {
    const std::optional<std::size_t> chosen = shell.message_box(options);
    // The test is on the optional, not on the index: the first button answers 0, and only a
    // dismissed box answers null.
    return chosen ? Reply::json(std::to_string(*chosen)) : Reply::null();
  });
}

Reply opener_open_url(CommandContext& ctx) {
  const std::string url = read_string(ctx.args, "url");
  arguments_read(ctx.args);
  const AppContext* app = app_context();
  // Without an application context there is no scope to ask, so every URL is refused; testing app
  // first also keeps the null pointer from being dereferenced.
  if (!app || !url_allowed_by_scope(app->permissions.opener_scope, url))
    throw std::runtime_error("Not allowed to open url " + url);
  check(ctx.shell.open_url(url));
  return Reply::null();
}

Reply process_restart(CommandContext& ctx) {
  arguments_read(ctx.args);
  check(ctx.shell.restart_process());
  return Reply::null();
}

Reply app_version(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_string(context().version));
}

Reply app_name(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_string(context().product_name));
}

Reply app_identifier(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_string(context().identifier));
}

Reply app_shell_version(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_string(ctx.shell.shell_version()));
}

Reply updater_check(CommandContext& ctx) {
  arguments_read(ctx.args);
  // The settings are built inside the lambda, so that work also runs on the blocking pool.
  return ctx.runtime.run_blocking(
      [] { return Reply::json(update::plugin_check(update::build_updater_settings(), MQ_APP_VERSION)); });
}

// Shared body of the three commands below. With both flags set the download comes first, and if it
// throws, the install is not reached. The values are captured by copy, and the settings are built
// anew for each call.
Reply updater_steps(CommandContext& ctx, bool download, bool install) {
  const std::uint64_t rid = read_u64(ctx.args, "rid");
  arguments_read(ctx.args);
  return ctx.runtime.run_blocking([rid, download, install] {
    const update::UpdaterSettings settings = update::build_updater_settings();
    if (download) update::plugin_download(settings, rid);
    if (install) update::plugin_install(settings, rid, update::installed_program_path());
    return Reply::null();
  });
}

Reply updater_download(CommandContext& ctx) { return updater_steps(ctx, true, false); }
Reply updater_install(CommandContext& ctx) { return updater_steps(ctx, false, true); }
Reply updater_download_and_install(CommandContext& ctx) { return updater_steps(ctx, true, true); }

Reply resources_close(CommandContext& ctx) {
  const std::uint64_t rid = read_u64(ctx.args, "rid");
  arguments_read(ctx.args);
  return Reply::json(json_bool(update::plugin_close(rid)));
}

// The Sounding Board's page may send events and drag its window, nothing else.
const CommandEntry kPluginCommands[] = {
    {"plugin:event|listen", CommandMode::Sync, event_listen, kMainWindow | kSoundingBoardWindow},
    {"plugin:event|unlisten", CommandMode::Sync, event_unlisten, kMainWindow | kSoundingBoardWindow},
    {"plugin:event|emit_to", CommandMode::Sync, event_emit_to, kMainWindow | kSoundingBoardWindow},
    {"plugin:event|emit", CommandMode::Sync, event_emit},
    {"plugin:window|destroy", CommandMode::Sync, window_destroy},
    {"plugin:window|is_always_on_top", CommandMode::Sync, window_is_always_on_top},
    {"plugin:window|set_always_on_top", CommandMode::Sync, window_set_always_on_top},
    {"plugin:window|start_dragging", CommandMode::Sync, window_start_dragging, kMainWindow | kSoundingBoardWindow},
    {"plugin:webview|print", CommandMode::Sync, webview_print},
    {"plugin:dialog|open", CommandMode::Async, dialog_open},
    {"plugin:dialog|save", CommandMode::Async, dialog_save},
    {"plugin:dialog|message", CommandMode::Async, dialog_message},
    {"plugin:opener|open_url", CommandMode::Sync, opener_open_url},
    {"plugin:process|restart", CommandMode::Sync, process_restart},
    {"plugin:app|version", CommandMode::Sync, app_version},
    {"plugin:app|name", CommandMode::Sync, app_name},
    {"plugin:app|identifier", CommandMode::Sync, app_identifier},
    {"plugin:app|shell_version", CommandMode::Sync, app_shell_version},
    {"plugin:updater|check", CommandMode::Async, updater_check},
    {"plugin:updater|download", CommandMode::Async, updater_download},
    {"plugin:updater|install", CommandMode::Async, updater_install},
    {"plugin:updater|download_and_install", CommandMode::Async, updater_download_and_install},
    {"plugin:resources|close", CommandMode::Sync, resources_close},
};

}  // namespace

// The span points at an array with static storage, so it may be kept for as long as the program
// runs.
std::span<const CommandEntry> plugin_commands() { return kPluginCommands; }

}  // namespace mq
