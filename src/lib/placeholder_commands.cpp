// Commands whose work belongs to an area that is not part of this build yet.
// Each reads its arguments exactly as the real command will (so the page
// gets the same argument rejections) and then refuses with one sentence.
// An area replaces these entries by name with its own table (command_table.h).

#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/command_table.h"

namespace mq {
namespace {

constexpr const char* kNotAvailable = "This feature is not available yet.";

enum class Arg {
    String,
    OptionalString,
    Bool,
    U64,
    StringList,
    OptionalDocxMetadata,
    AiRequest,
    ReplaceOptions,
    ReplaceSelectionList,
    UndoFileList,
};

struct ArgShape {
    const char* key;
    Arg type;
};

struct Shape {
    const char* name;
    CommandMode mode;
    ArgShape args[6];  // in reading order; a null key ends the list
};

using M = CommandMode;
using A = Arg;

const Shape kShapes[] = {
    // Documents, history, search, images and data files.
    {"get_files", M::Sync, {{"dir", A::String}}},
    {"load_file", M::Sync, {{"dir", A::String}, {"name", A::String}}},
    {"save_file", M::Sync, {{"dir", A::String}, {"name", A::String}, {"content", A::String}}},
    {"load_file_with_revision", M::Sync, {{"dir", A::String}, {"name", A::String}}},
    {"save_file_with_revision", M::Sync,
     {{"dir", A::String}, {"name", A::String}, {"content", A::String}, {"expectedRevision", A::OptionalString},
      {"force", A::Bool}}},
    {"resolve_workspace_file", M::Sync, {{"workspace", A::String}, {"path", A::String}}},
    {"rename_file", M::Sync, {{"dir", A::String}, {"oldName", A::String}, {"newName", A::String}}},
    {"delete_file", M::Sync, {{"dir", A::String}, {"name", A::String}}},
    {"list_deleted_files", M::Sync, {{"dir", A::String}}},
    {"restore_deleted_file", M::Sync, {{"dir", A::String}, {"id", A::String}}},
    {"append_quick_capture", M::Sync, {{"dir", A::String}, {"content", A::String}, {"capturedAt", A::String}}},
    {"create_history_checkpoint", M::Sync, {{"dir", A::String}, {"name", A::String}, {"label", A::String}}},
    {"list_history", M::Sync, {{"dir", A::String}, {"name", A::String}}},
    {"read_version", M::Sync, {{"dir", A::String}, {"name", A::String}, {"commitId", A::String}}},
    {"restore_version_as_copy", M::Sync,
     {{"dir", A::String}, {"name", A::String}, {"commitId", A::String}, {"newName", A::String}}},
    {"search_files", M::Async, {{"dir", A::String}, {"query", A::String}, {"requestId", A::U64}}},
    {"set_current_workspace", M::Sync, {{"dir", A::String}}},
    {"read_asset", M::Async, {{"relPath", A::String}}},
    {"save_asset", M::Async, {}},  // a raw body and the "x-mossquill-name" header
    {"read_workspace_data", M::Sync, {{"dir", A::String}, {"name", A::String}}},
    {"write_workspace_data", M::Sync,
     {{"dir", A::String}, {"name", A::String}, {"content", A::String}, {"expectedRevision", A::OptionalString}}},
    {"delete_workspace_data", M::Sync,
     {{"dir", A::String}, {"name", A::String}, {"expectedRevision", A::OptionalString}}},
    // Grammar, compilation, AI, workspace intelligence, replace.
    {"grammar_check", M::Async, {{"text", A::String}, {"dialect", A::String}}},
    {"read_compilation_manifest", M::Async, {{"dir", A::String}}},
    {"prepare_compilation", M::Async, {{"dir", A::String}, {"title", A::String}, {"documents", A::StringList}}},
    {"export_compilation", M::Async,
     {{"dir", A::String}, {"title", A::String}, {"documents", A::StringList}, {"format", A::String},
      {"content", A::String}, {"metadata", A::OptionalDocxMetadata}}},
    {"compile_workspace", M::Async, {{"dir", A::String}}},
    {"ai_request", M::Async, {{"request", A::AiRequest}}},
    {"ai_cancel", M::Sync, {{"requestId", A::String}}},
    {"get_ai_destination", M::Async, {}},
    {"set_ai_destination", M::Async, {{"provider", A::String}, {"baseUrl", A::String}, {"model", A::String}}},
    {"has_ai_credentials", M::Async, {}},
    {"set_ai_credentials", M::Async, {{"apiKey", A::String}}},
    {"migrate_ai_config", M::Async,
     {{"provider", A::String}, {"baseUrl", A::String}, {"model", A::String}, {"legacyKey", A::OptionalString}}},
    {"detect_local_ai", M::Async, {}},
    {"scan_workspace_intelligence", M::Async, {{"dir", A::String}}},
    {"plan_replace", M::Async, {{"dir", A::String}, {"find", A::String}, {"options", A::ReplaceOptions}}},
    {"apply_replace", M::Async,
     {{"dir", A::String}, {"find", A::String}, {"replace", A::String}, {"options", A::ReplaceOptions},
      {"selections", A::ReplaceSelectionList}}},
    {"undo_replace", M::Async, {{"dir", A::String}, {"checkpointId", A::String}, {"files", A::UndoFileList}}},
};

void read_ai_request(const Arguments& args, std::string_view key) {
    RecordReader request = read_record(args, key, "AiRequest");
    request.deny_unknown_fields({"requestId", "kind", "messages", "options"});
    request.string_field("requestId");
    request.string_field("kind");
    for (const auto& message : request.array_field("messages")) {
        if (!message.is_object()) request.fail(invalid_type_reason(message, "struct Message"));
        RecordReader m(args, key, "Message", message);
        m.deny_unknown_fields({"role", "content"});
        m.string_field("role");
        m.string_field("content");
    }
    const auto& object = request.object();
    if (auto it = object.find("options"); it != object.end()) {
        if (it->is_object()) {
            RecordReader options(args, key, "RequestOptions", *it);
            options.deny_unknown_fields({"maxOutputTokens", "expect"});
            options.optional_u64_field("maxOutputTokens");
        } else if (!it->is_array()) {
            request.fail(invalid_type_reason(*it, "struct RequestOptions"));
        }
    }
}

void read_argument(const Arguments& args, const ArgShape& arg) {
    switch (arg.type) {
        case A::String: read_string(args, arg.key); break;
        case A::OptionalString: read_optional_string(args, arg.key); break;
        case A::Bool: read_bool(args, arg.key); break;
        case A::U64: read_u64(args, arg.key); break;
        case A::StringList: read_string_list(args, arg.key); break;
        case A::OptionalDocxMetadata:
            if (auto meta = read_optional_record(args, arg.key, "DocxMetadata")) {
                meta->deny_unknown_fields({"author", "byline", "contact", "headerSurname"});
                for (const char* field : {"author", "byline", "contact", "headerSurname"})
                    meta->optional_string_field(field);
            }
            break;
        case A::AiRequest: read_ai_request(args, arg.key); break;
        case A::ReplaceOptions: {
            RecordReader options = read_record(args, arg.key, "ReplaceOptions");
            options.bool_field("matchCase");
            options.bool_field("wholeWord");
            break;
        }
        case A::ReplaceSelectionList:
            for (const RecordReader& selection : read_record_list(args, arg.key, "ReplaceSelection")) {
                selection.string_field("file");
                selection.string_field("revision");
                selection.u64_list_field("matchIndexes");
            }
            break;
        case A::UndoFileList:
            for (const RecordReader& file : read_record_list(args, arg.key, "UndoFile")) {
                file.string_field("file");
                file.string_field("revision");
            }
            break;
    }
}

Reply not_available(CommandContext& ctx) {
    for (const Shape& shape : kShapes) {
        if (ctx.call.command != shape.name) continue;
        for (const ArgShape& arg : shape.args) {
            if (!arg.key) break;
            read_argument(ctx.args, arg);
        }
        break;
    }
    return Reply::reject(kNotAvailable);
}

struct Entries {
    CommandEntry list[std::size(kShapes)];
    constexpr Entries() : list{} {
        for (std::size_t i = 0; i < std::size(kShapes); ++i)
            list[i] = CommandEntry{kShapes[i].name, kShapes[i].mode, not_available};
    }
};

const Entries kEntries;

}  // namespace


}  // namespace mq

MQ_COMMAND_TABLE(placeholders, mq::kEntries.list)
