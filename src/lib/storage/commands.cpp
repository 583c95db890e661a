// The storage, history, search and data-file commands: read the
// arguments in the order of their rows, call the module, write the reply.
#include "lib/storage/commands.h"

#include "lib/base/command_table.h"
#include "lib/base/json_writer.h"
#include "lib/base/reply_records.h"
#include "lib/base/runtime.h"
#include "lib/storage/checkpoints.h"
#include "lib/storage/data_files.h"
#include "lib/storage/documents.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/quick_capture.h"
#include "lib/storage/search.h"
#include "lib/storage/trash.h"

namespace mq::storage {

namespace {

using mq::CommandContext;
using mq::Reply;

// The folder is the whole request: there is no name to check.
Reply get_files_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  // Stands between the last read and the module call in each command here. A new argument must be
  // read above it.
  arguments_read(ctx.args);
  return Reply::json(json_string_list(get_files(dir)));
}

// Replies with the bare text as a JSON string, without a revision. An editor that wants to save
// with a conflict check needs the variant below.
Reply load_file_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  arguments_read(ctx.args);
  return Reply::json(json_string(load_file(dir, name)));
}

// Passes no expected revision, so the caller has no say about what it believes is on disk.
Reply save_file_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string content = read_string(ctx.args, "content");
  arguments_read(ctx.args);
  return Reply::json(to_json(save_file(dir, name, content)));
}

// Replies with a record instead of a bare string, so the revision reaches the caller along with
// the text.
Reply load_file_with_revision_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  arguments_read(ctx.args);
  return Reply::json(to_json(load_file_with_revision(dir, name)));
}

// The revision from an earlier load comes back here as the expectation, and
// save_file_with_revision receives it together with the force flag.
Reply save_file_with_revision_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string content = read_string(ctx.args, "content");
  // Stays an optional all the way to the module, so a missing revision is not confused with an
  // empty string.
  const auto expected = read_optional_string(ctx.args, "expectedRevision");
  const bool force = read_bool(ctx.args, "force");
  arguments_read(ctx.args);
  return Reply::json(to_json(save_file_with_revision(dir, name, content, expected, force)));
}

// Takes a workspace and a path, where its neighbours take a folder and a name.
Reply resolve_workspace_file_command(CommandContext& ctx) {
  const std::string workspace = read_string(ctx.args, "workspace");
  const std::string path = read_string(ctx.args, "path");
  arguments_read(ctx.args);
  const auto name = resolve_workspace_file(workspace, path);
  // No match is an ordinary answer, sent as JSON null, and not an error. A found name is sent as a
  // string, so the caller can tell the two apart by type.
  return Reply::json(name ? json_string(*name) : json_null());
}

// Both names are relative to the same folder argument, and the old one is passed first. Swapping
// the two strings would still compile.
Reply rename_file_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string old_name = read_string(ctx.args, "oldName");
  const std::string new_name = read_string(ctx.args, "newName");
  arguments_read(ctx.args);
  rename_file(dir, old_name, new_name);
  // There is nothing to report, so the reply is null and a failure can show only as an error.
  return Reply::null();
}

// Answers null like the rename. The caller gets no handle to the deleted file here and has to ask
// for the list of deleted files.
Reply delete_file_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  arguments_read(ctx.args);
  delete_file(dir, name);
  return Reply::null();
}

// Gives the caller the records from which to choose what to restore.
Reply list_deleted_files_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  return Reply::json(to_json(list_deleted_files(dir)));
}

// Identifies the file by id, unlike the delete, which goes by name.
Reply restore_deleted_file_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string id = read_string(ctx.args, "id");
  arguments_read(ctx.args);
  restore_deleted_file(dir, id);
  return Reply::null();
}

// The capture time comes from the caller as text and is handed on unparsed. The command itself
// never reads a clock.
Reply append_quick_capture_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string content = read_string(ctx.args, "content");
  const std::string captured_at = read_string(ctx.args, "capturedAt");
  arguments_read(ctx.args);
  return Reply::json(to_json(append_quick_capture(dir, content, captured_at)));
}

// The label goes in raw: create_history_checkpoint trims and checks it, and the entry in the reply
// carries the trimmed form.
Reply create_history_checkpoint_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string label = read_string(ctx.args, "label");
  arguments_read(ctx.args);
  return Reply::json(to_json(create_history_checkpoint(dir, name, label)));
}

// Lists versions for one document, so the name is needed besides the folder.
Reply list_history_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  arguments_read(ctx.args);
  return Reply::json(to_json(list_history(dir, name)));
}

// The commit id alone does not settle the text, as one commit can hold several files. The name
// selects the document within it.
Reply read_version_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string commit_id = read_string(ctx.args, "commitId");
  arguments_read(ctx.args);
  return Reply::json(json_string(read_version(dir, name, commit_id)));
}

// Four strings in a row go to the module, so their order matters: folder, document, commit, then
// the name of the copy.
Reply restore_version_as_copy_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string commit_id = read_string(ctx.args, "commitId");
  const std::string new_name = read_string(ctx.args, "newName");
  arguments_read(ctx.args);
  return Reply::json(to_json(restore_version_as_copy(dir, name, commit_id, new_name)));
}

// The one asynchronous command of the table, and the only one here that hands its work to the
// runtime.
Reply search_files_command(CommandContext& ctx) {
  std::string dir = read_string(ctx.args, "dir");
  std::string query = read_string(ctx.args, "query");
  const std::uint64_t request_id = read_u64(ctx.args, "requestId");
  arguments_read(ctx.args);
  // The lambda refers to the locals of this function. Its result is used in the same expression,
  // so the call has to finish before they go out of scope; do not turn this into a job that
  // outlives the command.
  return Reply::json(to_json(ctx.runtime.run_blocking([&] { return search_files(dir, query, request_id); })));
}

// An absent, oversized or undecodable file is described by fields of the reply, not raised as an
// error.
Reply read_workspace_data_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  arguments_read(ctx.args);
  return Reply::json(to_json(read_workspace_data(dir, name)));
}

// Leaving out expectedRevision means the caller believes the file is absent: the write then
// creates it, or reports a conflict when one exists.
Reply write_workspace_data_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const std::string content = read_string(ctx.args, "content");
  const auto expected = read_optional_string(ctx.args, "expectedRevision");
  arguments_read(ctx.args);
  return Reply::json(to_json(write_workspace_data(dir, name, content, expected)));
}

// A conflict comes back in the reply. Without expectedRevision an existing file is never deleted;
// its current revision is returned instead.
Reply delete_workspace_data_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string name = read_string(ctx.args, "name");
  const auto expected = read_optional_string(ctx.args, "expectedRevision");
  arguments_read(ctx.args);
  return Reply::json(to_json(delete_workspace_data(dir, name, expected)));
}

using M = mq::CommandMode;

// Ties the name a caller sends to its function and mode. A command that is written above but not
// listed here stays out of the span that storage_commands returns.
const mq::CommandEntry kStorageCommands[] = {
    {"get_files", M::Sync, get_files_command},
    {"load_file", M::Sync, load_file_command},
    {"save_file", M::Sync, save_file_command},
    {"load_file_with_revision", M::Sync, load_file_with_revision_command},
    {"save_file_with_revision", M::Sync, save_file_with_revision_command},
    {"resolve_workspace_file", M::Sync, resolve_workspace_file_command},
    {"rename_file", M::Sync, rename_file_command},
    {"delete_file", M::Sync, delete_file_command},
    {"list_deleted_files", M::Sync, list_deleted_files_command},
    {"restore_deleted_file", M::Sync, restore_deleted_file_command},
    {"append_quick_capture", M::Sync, append_quick_capture_command},
    {"create_history_checkpoint", M::Sync, create_history_checkpoint_command},
    {"list_history", M::Sync, list_history_command},
    {"read_version", M::Sync, read_version_command},
    {"restore_version_as_copy", M::Sync, restore_version_as_copy_command},
    {"search_files", M::Async, search_files_command},
    {"read_workspace_data", M::Sync, read_workspace_data_command},
    {"write_workspace_data", M::Sync, write_workspace_data_command},
    {"delete_workspace_data", M::Sync, delete_workspace_data_command},
};

}  // namespace

// The span points into the constant table, which lives as long as the program, so callers may keep
// it.
std::span<const CommandEntry> storage_commands() { return kStorageCommands; }

}  // namespace mq::storage
