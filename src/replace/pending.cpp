#include "replace/pending.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "lib/storage/atomic_write.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/paths.h"
#include "lib/storage/writer_locks.h"
#include "replace/history_pack.h"
#include "replace/replace.h"

namespace mq::replace {

namespace st = mq::storage;
using nlohmann::json;

namespace {

constexpr const char* kRecordName = "replace-pending.json";

std::optional<PendingReplace> parse_record(const std::string& text) {
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  const auto text_of = [&](const char* key) -> std::optional<std::string> {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  const auto kind = text_of("kind");
  auto checkpoint = text_of("checkpoint");
  auto label = text_of("label");
  const auto files = doc.find("files");
  if (!kind || (*kind != "apply" && *kind != "undo") || !checkpoint || !label || files == doc.end() ||
      !files->is_array())
    return std::nullopt;
  PendingReplace record{*kind == "undo", std::move(*checkpoint), std::move(*label), {}, {}, {}};
  for (const json& file : *files) {
    if (!file.is_string()) return std::nullopt;
    record.files.push_back(file.get<std::string>());
  }
  // Spans that do not fit the record are ignored: the documents are then
  // recorded as they are.
  auto replace = text_of("replace");
  const auto spans = doc.find("spans");
  if (!replace || spans == doc.end() || !spans->is_array() || spans->size() != record.files.size()) return record;
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> read;
  for (const json& file : *spans) {
    if (!file.is_array()) return record;
    auto& out = read.emplace_back();
    for (const json& span : file) {
      if (!span.is_array() || span.size() != 2 || !span[0].is_number_unsigned() || !span[1].is_number_unsigned())
        return record;
      out.emplace_back(span[0].get<std::size_t>(), span[1].get<std::size_t>());
    }
  }
  record.replace = std::move(*replace);
  record.spans = std::move(read);
  return record;
}

// Whether text is what a write of written over earlier that stopped part-way
// leaves: each byte is the one either text has there (or zero, where the
// file system had not yet filled a grown file). A complete text is not.
bool cut_off(std::string_view text, std::string_view earlier, std::string_view written) {
  if (text == earlier || text == written || text.size() > std::max(earlier.size(), written.size())) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(i < written.size() && text[i] == written[i]) && !(i < earlier.size() && text[i] == earlier[i]) &&
        text[i] != '\0')
      return false;
  return true;
}

// The text an apply was writing over earlier; none when the spans do not fit it.
std::optional<std::string> text_being_written(std::string_view earlier,
                                              const std::vector<std::pair<std::size_t, std::size_t>>& spans,
                                              std::string_view replace) {
  std::size_t after = 0;
  for (const auto& [s, e] : spans) {
    if (s < after || e < s || e > earlier.size()) return std::nullopt;
    after = e;
  }
  return with_replacements(earlier, spans, replace);
}

std::string count_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " document" : " documents"); }

}  // namespace

std::filesystem::path pending_replace_path(const std::filesystem::path& workspace) {
  return workspace / ".mossquill" / kRecordName;
}

void write_pending_replace(const std::filesystem::path& workspace, const PendingReplace& record, bool flushed) {
  const auto data = st::workspace_data_dir(workspace, true);
  json doc = {{"kind", record.undo ? "undo" : "apply"},
              {"checkpoint", record.checkpoint},
              {"label", record.label},
              {"files", record.files}};
  if (!record.spans.empty()) {
    doc["replace"] = record.replace;
    doc["spans"] = record.spans;
  }
  st::AtomicWriteOptions options;
  options.flush = flushed;
  st::write_atomically_with(*data / kRecordName, doc.dump(), options);
}

void remove_pending_replace(const std::filesystem::path& workspace) {
  const std::filesystem::path path = pending_replace_path(workspace);
  if (::unlink(path.c_str()) == 0) st::sync_directory(path.parent_path());
}

std::optional<std::string> finish_interrupted_replace(const std::string& dir) {
  const st::fs::path workspace = st::ensure_workspace_dir(dir);
  if (!st::workspace_data_dir(workspace, false)) return std::nullopt;
  const st::fs::path path = pending_replace_path(workspace);
  if (!st::read_file_if_exists(path)) return std::nullopt;
  st::WriterLocks locks(workspace);
  // Read again under the locks: another window may have finished it.
  const auto text = st::read_file_if_exists(path);
  if (!text) return std::nullopt;
  const auto record = parse_record(*text);
  if (!record) {
    // Not one this app wrote; nothing can be said about it.
    remove_pending_replace(workspace);
    return std::nullopt;
  }

  // Stopped before HEAD reached the checkpoint it had stored.
  if (!record->undo) {
    try {
      adopt_checkpoint(workspace, record->checkpoint);
    } catch (const std::exception&) {
    }
  }
  // The closing auto-save that never came: the documents as they are now.
  std::vector<st::HistoryChange> changes;
  std::size_t written = 0;
  for (std::size_t k = 0; k < record->files.size(); ++k) {
    const std::string& file = record->files[k];
    std::optional<std::string> bytes;
    st::ResolvedPath resolved;
    try {
      resolved = st::resolve_workspace_path(dir, file, true);
      bytes = st::read_file_if_exists(resolved.full);
    } catch (const std::exception&) {
      continue;  // gone or unreadable since: nothing to record
    }
    if (!bytes) continue;
    std::optional<std::string> before;
    try {
      before = st::read_blob_at_commit(resolved, record->checkpoint);
    } catch (const std::exception&) {
    }
    if (before && !record->spans.empty()) {
      const auto written = text_being_written(*before, record->spans[k], record->replace);
      if (written && cut_off(*bytes, *before, *written)) {
        try {
          st::write_file_atomically(resolved.full, *before);
          bytes = std::move(*before);
          before = *bytes;
        } catch (const std::exception&) {
          // Left as it is, and recorded so: its earlier text is in the checkpoint.
        }
      }
    }
    // Apply wrote the documents that differ from the checkpoint; undo the
    // ones that equal it again.
    if (before && (*before == *bytes) == record->undo) ++written;
    changes.push_back(st::HistoryChange::write(file, std::move(*bytes)));
  }
  std::string history;
  try {
    if (!changes.empty()) st::commit_auto_save(workspace, changes, st::unix_now_secs());
    history = " History now records them as they are;";
  } catch (const std::exception& e) {
    history = std::string(" They could not be recorded in History (") + e.what() + ");";
  }
  remove_pending_replace(workspace);
  const std::string total = count_text(record->files.size());
  const std::string quoted = "\xE2\x80\x9C" + record->label + "\xE2\x80\x9D";
  if (record->undo)
    return "Undo Replace stopped before it finished: " + std::to_string(written) + " of " + total +
           " were restored to the text before the replace." + history + " that text is in the " + quoted +
           " checkpoint.";
  return "Replace in Workspace stopped before it finished: " + std::to_string(written) + " of " + total +
         " hold the replaced text." + history + " their earlier text is in the " + quoted + " checkpoint.";
}

}  // namespace mq::replace
