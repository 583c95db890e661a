// The commands of the shell and command layer itself: windows, quick-capture
// status, the update lock, the proposal inbox (unsupported here) and the
// open-URL queue.

#include "lib/commands/core_commands.h"

#include "lib/base/json_writer.h"
#include "lib/commands/open_urls.h"
#include "lib/base/reply_records.h"
#include "lib/base/runtime.h"
#include "lib/commands/window_commands.h"
#include "update_lock/update_lock.h"

namespace mq {
namespace {

// Taking the URLs also empties the queue, so a link is handed out once; a second call with nothing
// queued in between gets an empty list.
Reply take_open_urls_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_string_list(take_open_urls()));
}

Reply focus_main_window_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  focus_main_window(ctx.shell);
  return Reply::null();
}

// True means a window was created. False still leaves the window open and brought forward, unlike
// the false of the focus and close commands, which means there was none.
Reply open_sounding_board_window_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_bool(open_sounding_board_window(ctx.shell)));
}

Reply focus_sounding_board_window_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_bool(focus_sounding_board_window(ctx.shell)));
}

// True says only that the window was asked to close; it may still exist when the page gets the
// reply.
Reply close_sounding_board_window_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(json_bool(close_sounding_board_window(ctx.shell)));
}

// No represented file on this platform; the argument is still checked.
Reply set_represented_file_command(CommandContext& ctx) {
  read_optional_string(ctx.args, "path");
  arguments_read(ctx.args);
  return Reply::null();
}

Reply quick_capture_status_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return Reply::json(to_json(ctx.shell.quick_capture_status()));
}

Reply begin_update_lock_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  // The lock is reached through process_update_lock(), the same call that end_update_lock_command
  // uses to pass false, so the two commands act on one state.
  ctx.runtime.run_blocking([] { process_update_lock().set_installing(true); });
  return Reply::null();
}

Reply end_update_lock_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  ctx.runtime.run_blocking([] { process_update_lock().set_installing(false); });
  return Reply::null();
}

// The proposal inbox does not exist on this platform: the page takes
// "unsupported" to mean the feature is absent.
constexpr const char* kUnsupported = "unsupported";

Reply sondrel_inbox_scan_command(CommandContext& ctx) {
  // The list is read only for its check and then dropped, so a malformed argument is reported as
  // such before the "unsupported" answer.
  read_string_list(ctx.args, "registered");
  arguments_read(ctx.args);
  return Reply::reject(kUnsupported);
}

Reply sondrel_inbox_resolve_command(CommandContext& ctx) {
  // The reads run in this order, so when several arguments are wrong the first one here decides
  // the rejection.
  read_string(ctx.args, "id");
  read_string(ctx.args, "status");
  read_string(ctx.args, "expectedRevision");
  arguments_read(ctx.args);
  return Reply::reject(kUnsupported);
}

Reply sondrel_inbox_discard_command(CommandContext& ctx) {
  read_string(ctx.args, "id");
  read_string(ctx.args, "expectedRevision");
  arguments_read(ctx.args);
  return Reply::reject(kUnsupported);
}

using M = CommandMode;

// Handlers that use run_blocking are listed as Async. Keep them so: synchronous commands run on
// the GTK main thread, which would be held up until the work ended.
const CommandEntry kCoreCommands[] = {
    {"take_open_urls", M::Sync, take_open_urls_command},
    {"focus_main_window", M::Sync, focus_main_window_command},
    {"open_sounding_board_window", M::Async, open_sounding_board_window_command},
    {"focus_sounding_board_window", M::Sync, focus_sounding_board_window_command},
    {"close_sounding_board_window", M::Sync, close_sounding_board_window_command},
    {"set_represented_file", M::Async, set_represented_file_command},
    {"get_quick_capture_shortcut_status", M::Sync, quick_capture_status_command},
    {"begin_update_lock", M::Async, begin_update_lock_command},
    {"end_update_lock", M::Async, end_update_lock_command},
    {"sondrel_inbox_scan", M::Async, sondrel_inbox_scan_command},
    {"sondrel_inbox_resolve", M::Async, sondrel_inbox_resolve_command},
    {"sondrel_inbox_discard", M::Async, sondrel_inbox_discard_command},
};

}  // namespace

// The array has static storage, so the span stays valid for command_tables(), which keeps it in a
// static list.
std::span<const CommandEntry> core_commands() { return kCoreCommands; }

}  // namespace mq
