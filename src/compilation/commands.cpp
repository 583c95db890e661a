/*
 * Implements four commands that read a compilation manifest, assemble a manuscript, export it, or
 * compile a workspace straight from its manifest. Each handler reads its arguments, calls
 * arguments_read, and hands file work and dialogs to run_blocking before replying with JSON. The
 * two that write a file prepare the content first, then ask for a path, then write; a cancelled
 * dialog is a normal reply, while refusals are thrown. compilation_commands exposes the table that
 * ties names to handlers.
 */
#include "compilation/commands.h"

#include <stdexcept>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "compilation/export_output.h"
#include "compilation/manifest.h"
#include "compilation/manuscript.h"
#include "common/utf8.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "common/utf8.h"
#include "lib/base/runtime.h"
#include "lib/base/shell_ops.h"
#include "update_lock/update_lock.h"
#include "lib/storage/atomic_write.h"

namespace mq::compilation {
namespace {

namespace fs = std::filesystem;

// For well-typed requests that are turned down; a malformed metadata list raises ArgumentError
// instead.
[[noreturn]] void refuse(const std::string& message) { throw std::runtime_error(message); }

// Accepts a positional list or a named record. In a list, values follow the order of kFields and
// missing tail entries stay empty: ["A", "B"] sets author and byline only. A record may omit
// fields but not add unknown ones, and an absent record gives nullopt.
std::optional<docx::DocxMetadata> read_docx_metadata(const Arguments& args, std::string_view key) {
  static constexpr const char* kFields[] = {"author", "byline", "contact", "headerSurname"};
  if (args.payload && args.payload->is_object()) {
    const auto it = args.payload->find(std::string(key));
    if (it != args.payload->end() && it->is_array()) {
      const nlohmann::json& items = *it;
      auto fail = [&](const std::string& reason) {
        throw ArgumentError(invalid_args_message(args.command, key, reason));
      };
      if (items.size() > 4)
        fail("invalid length " + std::to_string(items.size()) + ", expected struct DocxMetadata with 4 elements");
      std::string values[4];
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].is_string()) fail(invalid_type_reason(items[i], "a string"));
        values[i] = items[i].get<std::string>();
      }
      return docx::DocxMetadata{values[0], values[1], values[2], values[3]};
    }
  }
  std::optional<RecordReader> record = read_optional_record(args, key, "DocxMetadata");
  if (!record) return std::nullopt;
  record->deny_unknown_fields({"author", "byline", "contact", "headerSurname"});
  std::string values[4];
  for (int i = 0; i < 4; ++i) values[i] = record->optional_string_field(kFields[i]).value_or("");
  return docx::DocxMetadata{values[0], values[1], values[2], values[3]};
}

PreparedCompilation prepared_reply(const Manuscript& m) {
  return PreparedCompilation{m.title, m.content, m.document_count, m.word_count};
}

// No path means the dialog was cancelled; the counts are filled in either way.
ExportResult result_of(const Manuscript& m, std::optional<fs::path> path) {
  ExportResult r;
  r.cancelled = !path;
  // Path bytes need not be UTF-8, but JSON text must be, so invalid ones are replaced, in the
  // reply only.
  if (path) r.path = parsel::utf8_replace_invalid(path->string());
  r.documentCount = m.document_count;
  r.wordCount = m.word_count;
  return r;
}

// Anything but md and html falls through to Word, so the format has to be checked before this is
// called.
const char* filter_name(std::string_view format) {
  return format == "md" ? "Markdown" : format == "html" ? "HTML" : "Word document";
}

// The document's own name with the format's extension: "Part 1/Chapter 2.md"
// becomes "Chapter 2.docx".
std::string document_output_name(std::string_view document, std::string_view format) {
  const std::size_t slash = document.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? document : document.substr(slash + 1);
  // A dot in first place isn't taken as an extension: ".notes" is offered as ".notes.docx".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot != 0) name = name.substr(0, dot);
  std::string stem = parsel::utf8_replace_invalid(name);
  if (stem.empty()) stem = "document";
  return stem + "." + std::string(format);
}

const char* format_label(std::string_view format) {
  return format == "md" ? "Markdown" : format == "html" ? "HTML" : "Word";
}

std::optional<std::string> ask_output_path(CommandContext& ctx, std::string_view format, std::string default_name,
                                           std::string title = "Export compiled manuscript") {
  const SaveDialogOptions dialog{
      std::move(title), std::move(default_name), {{filter_name(format), {std::string(format)}}}};
  const ShellOps& shell = ctx.shell;
  // The lambda borrows dialog and shell from this frame; the call returns its result, so they are
  // still alive while it runs.
  return ctx.runtime.run_blocking([&] { return shell.save_dialog(dialog); });
}

// The text after the last "." of the final name; none without a ".", for a
// name whose only "." begins it, and for "..".
bool has_extension(const fs::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  // A name ending in a dot, such as "draft.", counts as having an extension and is left alone.
  return dot != std::string::npos && dot != 0 && name != "..";
}

// Any stat failure reads as not existing, a link with a missing target included.
bool exists_following_links(const fs::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

Reply read_compilation_manifest_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  std::optional<CompilationManifest> manifest = ctx.runtime.run_blocking([&] { return read_manifest(dir); });
  if (!manifest) return Reply::null();
  return Reply::json(to_json(*manifest));
}

Reply prepare_compilation_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  const std::string title = read_string(ctx.args, "title");
  const std::vector<std::string> documents = read_string_list(ctx.args, "documents");
  arguments_read(ctx.args);
  Manuscript m = ctx.runtime.run_blocking([&] { return assemble_manuscript(dir, title, documents); });
  return Reply::json(to_json(prepared_reply(m)));
}

Reply export_compilation_command(CommandContext& ctx) {
  ExportJob job;
  job.dir = read_string(ctx.args, "dir");
  job.title = read_string(ctx.args, "title");
  job.documents = read_string_list(ctx.args, "documents");
  const std::string format = read_string(ctx.args, "format");
  job.content = read_string(ctx.args, "content");
  job.metadata = read_docx_metadata(ctx.args, "metadata");
  // One document exported on its own is offered under its own name, so that
  // accepting the proposal never replaces the compiled manuscript.
  const std::string scope = read_optional_string(ctx.args, "scope").value_or("manuscript");
  arguments_read(ctx.args);

  // These checks need only the arguments and come before the manuscript is assembled, so a bad
  // request fails cheaply and shows no dialog.
  if (scope != "manuscript" && scope != "document") refuse("Unsupported export scope");
  if (scope == "document" && job.documents.size() != 1) refuse("A document export takes exactly one document");
  // Copied out here because job is moved into prepare_export_output before the name is needed.
  const std::string document = scope == "document" ? job.documents.front() : std::string();
  if (!is_compilation_format(format)) refuse("Unsupported compilation format");
  if (auto problem = check_output_size(format, job.content.size())) refuse(*problem);
  job.word = format == "docx";
  if (job.word) {
    if (!job.metadata) refuse("Word export needs manuscript details");
    if (auto problem = docx::validate_docx_metadata(*job.metadata)) refuse(*problem);
  } else {
    // Details sent with another format are dropped unvalidated; they still had to parse above.
    job.metadata.reset();
  }

  // Preparing before asking means a failure is reported before the user picks a path, and the
  // bytes written are the ones prepared here, whatever changes while the dialog is open.
  std::pair<Manuscript, std::string> prepared =
      ctx.runtime.run_blocking([&] { return prepare_export_output(std::move(job)); });
  const Manuscript& manuscript = prepared.first;
  const std::string& bytes = prepared.second;

  std::optional<std::string> chosen;
  if (scope == "document") {
    chosen = ask_output_path(ctx, format, document_output_name(document, format),
                             std::string("Export document as ") + format_label(format));
  } else {
    std::string name = default_output_name(manuscript.title);
    // Swaps the trailing "md" for the format and keeps the dot: "Book.md" becomes "Book." and then
    // "Book.docx". Relies on default_output_name ending in "md".
    name.resize(name.size() - 2);
    name += format;
    chosen = ask_output_path(ctx, format, name);
  }
  if (!chosen) return Reply::json(to_json(result_of(manuscript, std::nullopt)));
  fs::path path = *chosen;
  // The user chose "draft", not "draft.docx", so an existing file under the extended name is
  // refused rather than replaced unasked. A typed extension is kept even if it differs from the
  // format.
  if (!has_extension(path)) {
    path += "." + format;
    if (exists_following_links(path))
      refuse(
          "The output path with its extension already exists; choose that exact file name to confirm "
          "replacement");
  }
  ctx.runtime.run_blocking([&] { write_compilation_output(path, manuscript.source_paths, format, bytes); });
  return Reply::json(to_json(result_of(manuscript, path)));
}

// Takes only the folder: compile_from_manifest supplies title, text and sources, and the output is
// always Markdown.
Reply compile_workspace_command(CommandContext& ctx) {
  const std::string dir = read_string(ctx.args, "dir");
  arguments_read(ctx.args);
  Manuscript manuscript = ctx.runtime.run_blocking([&] { return compile_from_manifest(dir); });
  std::optional<std::string> chosen = ask_output_path(ctx, "md", default_output_name(manuscript.title));
  if (!chosen) return Reply::json(to_json(result_of(manuscript, std::nullopt)));
  fs::path path = *chosen;
  if (!has_extension(path)) {
    path += ".md";
    if (exists_following_links(path))
      refuse("The .md output path already exists; choose that exact file name to confirm replacement");
  }
  // The output is checked under the guard, just before the write, so an
  // entry that appears between the check and the write is still caught
  // and no update can begin in between.
  ctx.runtime.run_blocking([&] { write_compilation_output(path, manuscript.source_paths, "md", manuscript.content); });
  return Reply::json(to_json(result_of(manuscript, path)));
}

const CommandEntry kCompilationCommands[] = {
    {"read_compilation_manifest", CommandMode::Async, read_compilation_manifest_command},
    {"prepare_compilation", CommandMode::Async, prepare_compilation_command},
    {"export_compilation", CommandMode::Async, export_compilation_command},
    {"compile_workspace", CommandMode::Async, compile_workspace_command},
};

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const CommandEntry> compilation_commands() { return kCompilationCommands; }

}  // namespace mq::compilation
