/*
 * Keeps a small JSON record on disk while a replace or its undo is writing documents, and settles
 * it when a folder is opened with the record still there. finish_interrupted_replace takes the
 * writer locks, compares each listed document with its text in the checkpoint to count how far the
 * writing got, and tries to commit the current texts to the history. Only then does it drop the
 * record, so a stop in between leads to another try at the next opening.
 */
#include "replace/pending.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "lib/storage/atomic_write.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/history_versions.h"
#include "lib/storage/paths.h"
#include "lib/storage/writer_locks.h"
#include "replace/history_pack.h"

namespace mq::replace {

namespace st = mq::storage;
using nlohmann::json;

namespace {

constexpr const char* kRecordName = "replace-pending.json";

// Gives none for anything but a complete record: a missing key, a wrong type or an unknown kind
// rejects it whole, since a partial file list would make the count told to the writer wrong.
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
  PendingReplace record{*kind == "undo", std::move(*checkpoint), std::move(*label), {}};
  for (const json& file : *files) {
    if (!file.is_string()) return std::nullopt;
    record.files.push_back(file.get<std::string>());
  }
  return record;
}

std::string count_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " document" : " documents"); }

}  // namespace

std::filesystem::path pending_replace_path(const std::filesystem::path& workspace) {
  return workspace / ".mossquill" / kRecordName;
}

void write_pending_replace(const std::filesystem::path& workspace, const PendingReplace& record, bool flushed) {
  const auto data = st::workspace_data_dir(workspace, true);
  const json doc = {{"kind", record.undo ? "undo" : "apply"},
                    {"checkpoint", record.checkpoint},
                    {"label", record.label},
                    {"files", record.files}};
  st::AtomicWriteOptions options;
  options.flush = flushed;
  st::write_atomically_with(*data / kRecordName, doc.dump(), options);
}

void remove_pending_replace(const std::filesystem::path& workspace) {
  const std::filesystem::path path = pending_replace_path(workspace);
  // The directory is synced only when a name was really removed, to make the removal last through
  // a crash. A missing record is no error.
  if (::unlink(path.c_str()) == 0) st::sync_directory(path.parent_path());
}

std::optional<std::string> finish_interrupted_replace(const std::string& dir) {
  const st::fs::path workspace = st::ensure_workspace_dir(dir);
  if (!st::workspace_data_dir(workspace, false)) return std::nullopt;
  const st::fs::path path = pending_replace_path(workspace);
  // A cheap look without the locks, so that an ordinary opening does not wait for another writer.
  if (!st::read_file_if_exists(path)) return std::nullopt;
  st::WriterLocks locks(workspace);
  // Read again under the locks: another window may have finished it.
  const auto text = st::read_file_if_exists(path);
  if (!text) return std::nullopt;
  const auto record = parse_record(*text);
  if (!record) {
    // Damaged since it was written: which documents were replaced is
    // unknown, but the writer must still hear that some may hold the new
    // text and where the earlier text is.
    remove_pending_replace(workspace);
    return std::string(
        "Replace in Workspace stopped before it finished, and its record in this folder could not be read: some "
        "documents may hold the replaced text. Their earlier text is in the replace's checkpoint in History.");
  }

  // Stopped before HEAD reached the checkpoint it had stored.
  if (!record->undo) {
    // Done before the auto-save below so that its commit can follow the checkpoint. An undo skips
    // this, as its checkpoint comes from the earlier replace. A failure is swallowed because the
    // documents still need recording.
    try {
      adopt_checkpoint(workspace, record->checkpoint);
    } catch (const std::exception&) {
    }
  }
  // The closing auto-save that never came: the documents as they are now.
  std::vector<st::HistoryChange> changes;
  // With three documents listed and an apply stopped after the first, only that one differs from
  // its checkpoint text, so this ends at 1; for an undo stopped there, only that one equals the
  // text, again 1.
  std::size_t written = 0;
  for (const std::string& file : record->files) {
    std::optional<std::string> bytes;
    st::ResolvedPath resolved;
    try {
      resolved = st::resolve_workspace_path(dir, file, true);
      bytes = st::read_file_if_exists(resolved.full);
    } catch (const std::exception&) {
      continue;  // gone or unreadable since: nothing to record
    }
    if (!bytes) continue;
    // Stays empty when the document's text cannot be read from the checkpoint; the document is
    // then left out of the count but still recorded.
    std::optional<std::string> before;
    try {
      before = st::read_blob_at_commit(resolved, record->checkpoint);
    } catch (const std::exception&) {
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
  // Counts the listed documents, skipped ones included: with five listed, one deleted and two
  // replaced, the message says "2 of 5 documents".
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
