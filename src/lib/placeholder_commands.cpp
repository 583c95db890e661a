// Commands whose work belongs to an area that is not part of this build yet.
// Each reads its arguments exactly as the real command will (so the page
// gets the same argument rejections) and then refuses with one sentence.
// An area that builds one moves its row from here to its own table.

#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/core_commands.h"

namespace mq {
namespace {

constexpr const char* kNotAvailable = "This feature is not available yet.";

enum class Arg {
    String,
    OptionalString,
    StringList,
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
    // Workspace intelligence, replace.
    {"scan_workspace_intelligence", M::Async, {{"dir", A::String}}},
    {"plan_replace", M::Async, {{"dir", A::String}, {"find", A::String}, {"options", A::ReplaceOptions}}},
    {"apply_replace", M::Async,
     {{"dir", A::String}, {"find", A::String}, {"replace", A::String}, {"options", A::ReplaceOptions},
      {"selections", A::ReplaceSelectionList}}},
    {"undo_replace", M::Async, {{"dir", A::String}, {"checkpointId", A::String}, {"files", A::UndoFileList}}},
};

void read_argument(const Arguments& args, const ArgShape& arg) {
    switch (arg.type) {
        case A::String: read_string(args, arg.key); break;
        case A::OptionalString: read_optional_string(args, arg.key); break;
        case A::StringList: read_string_list(args, arg.key); break;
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

std::span<const CommandEntry> placeholder_commands() { return kEntries.list; }

}  // namespace mq
