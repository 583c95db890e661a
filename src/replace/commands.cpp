// The replace commands: their argument records (read from an object by key,
// unknown keys ignored, or from an array of the values in key order) and
// their replies.
#include "replace/commands.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"
#include "lib/storage/history_packs.h"
#include "lib/storage/paths.h"
#include "replace/pending.h"
#include "replace/replace.h"

namespace mq::replace {

namespace {

using nlohmann::json;

// Does not return, so the as_ readers can use a value straight after their type check without an
// else branch.
[[noreturn]] void reject(const Arguments& args, std::string_view key, const std::string& reason) {
  throw ArgumentError(invalid_args_message(args.command, key, reason));
}

// Returns a reference into the payload itself, not a copy, so the result lasts only as long as
// args.payload. A key that is present with the value null counts as found here; the type check
// that follows turns it down.
const json& require_value(const Arguments& args, std::string_view key) {
  if (!args.bytes_payload && args.payload && args.payload->is_object()) {
    auto it = args.payload->find(key);
    if (it != args.payload->end()) return *it;
  }
  // Called for its exception alone, the text it might return is dropped. The throw after it keeps
  // this function from running off its end without a reference to return.
  read_string(args, key);  // throws the command layer's own missing-key or payload sentence
  throw ArgumentError("unreachable");
}

// Nothing is converted: 0, 1, "true" and null are each rejected, and the error names the outer
// argument key, not the field inside the record.
bool as_flag(const Arguments& args, std::string_view key, const json& v) {
  if (!v.is_boolean()) reject(args, key, invalid_type_reason(v, "a boolean"));
  return v.get<bool>();
}

std::string as_text(const Arguments& args, std::string_view key, const json& v) {
  if (!v.is_string()) reject(args, key, invalid_type_reason(v, "a string"));
  return v.get<std::string>();
}

// A document name with "/" between its parts: the path rules take "\" as a
// separator too, and the history stores "/", so apply, its checkpoint and the
// undo that reads it back all go by this one spelling.
std::string as_document_name(const Arguments& args, std::string_view key, const json& v) {
  std::string name = as_text(args, key, v);
  // Only the separators change: "notes\a.md" becomes "notes/a.md", while "." or ".." parts,
  // doubled separators and letter case stay as they came.
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// The indexes keep their order and duplicates, and an empty array gives an empty vector; whether
// an index exists in the document is not checked here.
std::vector<std::uint64_t> as_indexes(const Arguments& args, std::string_view key, const json& v) {
  if (!v.is_array()) reject(args, key, invalid_type_reason(v, "a sequence"));
  std::vector<std::uint64_t> out;
  out.reserve(v.size());
  for (const json& item : v) {
    // The unsigned test has to come first, because is_number_integer is true for unsigned numbers
    // as well. What reaches the second branch is therefore negative: -1 is refused as "integer
    // `-1`, expected u64", while 1.5 or "1" falls through to the type message.
    if (item.is_number_unsigned()) {
      out.push_back(item.get<std::uint64_t>());
    } else if (item.is_number_integer()) {
      reject(args, key, "invalid value: integer `" + item.dump() + "`, expected u64");
    } else {
      reject(args, key, invalid_type_reason(item, "u64"));
    }
  }
  return out;
}

// Fields of a record given as an object (by key; unknown keys ignored) or as
// an array of its values in key order.
struct Fields {
  // The members are references and a bare pointer, so a Fields must not outlive the payload or the
  // names array; the readers below keep their names in static arrays and use the Fields within one
  // scope.
  const Arguments& args;
  std::string_view key;
  const json& record;
  const char* const* names;
  std::size_t count;
  bool trailing_optional;  // missing trailing array values take their defaults

  // For an object the field is looked up by names[i], for an array it is element i. A null pointer
  // means the field was left out and is returned only where trailing_optional allows that:
  // otherwise an absent object key throws here, and fields_of has already refused a short array. i
  // must be below count.
  const json* get(std::size_t i) const {
    if (record.is_object()) {
      auto it = record.find(names[i]);
      if (it == record.end()) {
        if (trailing_optional) return nullptr;
        reject(args, key, "missing field `" + std::string(names[i]) + "`");
      }
      return &*it;
    }
    return i < record.size() ? &record[i] : nullptr;
  }
};

// Checks the outer shape once, so that get needs no length errors of its own. With three names and
// no optional ones, an array of 2 fails with "expected struct ReplaceSelection with 3 elements"
// and one of 4 with "expected fewer elements in array". An object's keys are not checked until get
// asks for them.
Fields fields_of(const Arguments& args, std::string_view key, const json& record, const char* struct_name,
                 const char* const* names, std::size_t count, bool trailing_optional) {
  if (record.is_array()) {
    if (record.size() > count)
      reject(args, key, "invalid length " + std::to_string(record.size()) + ", expected fewer elements in array");
    if (!trailing_optional && record.size() < count)
      reject(args, key,
             "invalid length " + std::to_string(record.size()) + ", expected struct " + struct_name + " with " +
                 std::to_string(count) + " elements");
  } else if (!record.is_object()) {
    reject(args, key, invalid_type_reason(record, std::string("struct ") + struct_name));
  }
  return Fields{args, key, record, names, count, trailing_optional};
}

// Both flags may be left out, in either form: {} and [] keep the defaults of ReplaceOptions, and
// [true] sets matchCase alone. The options argument itself is still required.
ReplaceOptions read_options(const Arguments& args, std::string_view key) {
  static const char* const names[] = {"matchCase", "wholeWord"};
  const Fields f = fields_of(args, key, require_value(args, key), "ReplaceOptions", names, 2, true);
  ReplaceOptions options;
  if (const json* v = f.get(0)) options.matchCase = as_flag(args, key, *v);
  if (const json* v = f.get(1)) options.wholeWord = as_flag(args, key, *v);
  return options;
}

// The first bad item throws and ends the command before any replacing starts. Selections are kept
// in the order sent, and neither an empty list nor a file named twice is refused here.
std::vector<ReplaceSelection> read_selections(const Arguments& args, std::string_view key) {
  static const char* const names[] = {"file", "revision", "matchIndexes"};
  const json& list = require_value(args, key);
  if (!list.is_array()) reject(args, key, invalid_type_reason(list, "a sequence"));
  std::vector<ReplaceSelection> out;
  for (const json& item : list) {
    const Fields f = fields_of(args, key, item, "ReplaceSelection", names, 3, false);
    ReplaceSelection s;
    // The results of get can be dereferenced without a null test because fields_of was given false
    // for trailing_optional; changing that flag would make these lines read through a null
    // pointer.
    s.file = as_document_name(args, key, *f.get(0));
    s.revision = as_text(args, key, *f.get(1));
    s.matchIndexes = as_indexes(args, key, *f.get(2));
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<UndoFile> read_undo_files(const Arguments& args, std::string_view key) {
  static const char* const names[] = {"file", "revision"};
  const json& list = require_value(args, key);
  if (!list.is_array()) reject(args, key, invalid_type_reason(list, "a sequence"));
  std::vector<UndoFile> out;
  for (const json& item : list) {
    const Fields f = fields_of(args, key, item, "UndoFile", names, 2, false);
    // The braces evaluate their values from left to right, so a record with two bad fields is
    // always reported by its file first.
    out.push_back(UndoFile{as_document_name(args, key, *f.get(0)), as_text(args, key, *f.get(1))});
  }
  return out;
}

// Each apply and undo adds up to two packs to the history; once there are
// many they are combined in the background.
void combine_packs_later(const std::string& dir) {
  // By now the documents have been dealt with and the outcome is known. An exception let out of
  // here would replace that outcome with an error reply, although the replace itself went through.
  try {
    mq::storage::combine_history_packs_when_many(mq::storage::ensure_workspace_dir(dir));
  } catch (const std::exception&) {
    // The folder went away after the replace: nothing to combine.
  }
}

// All arguments are read and checked before run_blocking is given any work, so a malformed call
// fails without touching the workspace. The other commands keep the same order.
Reply plan_replace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string find = read_string(ctx.args, "find");
  const ReplaceOptions options = read_options(ctx.args, "options");
  arguments_read(ctx.args);
  return Reply::json(to_json(ctx.runtime.run_blocking(
      [&] { return plan_replace_in_workspace(dir, find, options.matchCase, options.wholeWord); })));
}

Reply apply_replace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string find = read_string(ctx.args, "find");
  const std::string replace = read_string(ctx.args, "replace");
  const ReplaceOptions options = read_options(ctx.args, "options");
  const std::vector<ReplaceSelection> selections = read_selections(ctx.args, "selections");
  arguments_read(ctx.args);
  // The function captures the locals by reference; they stay alive because its result is needed
  // here to build the reply. The outcome is taken before the packs are looked at, so combining
  // them cannot change what is reported.
  return Reply::json(to_json(ctx.runtime.run_blocking([&] {
    ReplaceOutcome outcome =
        apply_replace_in_workspace(dir, find, replace, options.matchCase, options.wholeWord, selections);
    combine_packs_later(dir);
    return outcome;
  })));
}

Reply undo_replace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string checkpoint = read_string(ctx.args, "checkpointId");
  const std::vector<UndoFile> files = read_undo_files(ctx.args, "files");
  arguments_read(ctx.args);
  return Reply::json(to_json(ctx.runtime.run_blocking([&] {
    // The file names went through as_document_name, as in apply, so an undo sent with "\" still
    // matches the names stored in the history.
    ReplaceOutcome outcome = undo_replace_in_workspace(dir, checkpoint, files);
    combine_packs_later(dir);
    return outcome;
  })));
}

// Run when a folder is opened: the sentence for the writer about a replace
// that stopped mid-write, or null.
Reply finish_interrupted_replace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  const auto notice = ctx.runtime.run_blocking([&] { return finish_interrupted_replace(dir); });
  // An empty optional becomes a null reply, which the caller can tell apart from a sentence, sent
  // as a JSON string.
  return notice ? Reply::json(json_string(*notice)) : Reply::null();
}

const CommandEntry kCommands[] = {
    {"plan_replace", CommandMode::Async, plan_replace_command},
    {"apply_replace", CommandMode::Async, apply_replace_command},
    {"undo_replace", CommandMode::Async, undo_replace_command},
    {"finish_interrupted_replace", CommandMode::Async, finish_interrupted_replace_command},
};

}  // namespace

// Builds the text by appending to one string from front to back, so the order of the calls is the
// order of the output and each bracket must be pushed at its place.
std::string to_json(const ReplacePlan& plan) {
  std::string out;
  JsonObject o(out);
  {
    std::string& files = o.key("files").buffer();
    files.push_back('[');
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
      // The comma goes before every element but the first, so an empty list comes out as [] and no
      // trailing comma has to be removed.
      if (i) files.push_back(',');
      const ReplacePlanFile& f = plan.files[i];
      JsonObject fo(files);
      fo.key("file").string(f.file);
      fo.key("revision").string(f.revision);
      std::string& matches = fo.key("matches").buffer();
      matches.push_back('[');
      for (std::size_t m = 0; m < f.matches.size(); ++m) {
        if (m) matches.push_back(',');
        const ReplaceMatch& r = f.matches[m];
        // mo has no close call: it ends with the loop body, before the next comma or the closing
        // bracket is pushed. fo works the same way one level up.
        JsonObject mo(matches);
        mo.key("line").u64(r.line);
        mo.key("from").u64(r.from);
        mo.key("to").u64(r.to);
        mo.key("snippet").string(r.snippet);
        mo.key("snippetFrom").u64(r.snippetFrom);
        mo.key("snippetTo").u64(r.snippetTo);
      }
      matches.push_back(']');
    }
    files.push_back(']');
  }
  o.key("truncated").boolean(plan.truncated);
  // Closed by hand, because out is returned while o is still in scope and the text has to be
  // complete by then.
  o.close();
  return out;
}

// Follows the same pattern as the plan's writer. Fields that may have no value go through
// optional_string, so an absent error and an empty one are handed to the writer as different
// things.
std::string to_json(const ReplaceOutcome& outcome) {
  std::string out;
  JsonObject o(out);
  o.key("status").string(outcome.status);
  {
    std::string& files = o.key("files").buffer();
    files.push_back('[');
    for (std::size_t i = 0; i < outcome.files.size(); ++i) {
      if (i) files.push_back(',');
      const ReplaceFileOutcome& f = outcome.files[i];
      JsonObject fo(files);
      fo.key("file").string(f.file);
      fo.key("outcome").string(f.outcome);
      fo.key("replacements").u64(f.replacements);
      fo.key("newRevision").optional_string(f.newRevision);
      fo.key("error").optional_string(f.error);
    }
    files.push_back(']');
  }
  o.key("checkpointId").optional_string(outcome.checkpointId);
  o.key("historyWarning").optional_string(outcome.historyWarning);
  o.key("reason").optional_string(outcome.reason);
  o.close();
  return out;
}

// The span points at a table with static storage, so it stays valid for the whole run of the
// program.
std::span<const CommandEntry> replace_commands() { return kCommands; }

}  // namespace mq::replace
