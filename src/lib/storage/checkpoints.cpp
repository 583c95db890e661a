/*
 * Records documents in the workspace's history as commits that carry a name. A request passes from
 * create_history_checkpoint, which resolves the path, checks the label and reads the bytes under
 * the writer locks, to commit_checkpoint, which runs one attempt inside the stale-lock recovery.
 * The attempt adds the files to the head snapshot's index and commits the resulting tree. The
 * label has to be validated first, because checkpoint_message puts it unescaped into both the
 * subject and a trailer.
 */
#include "lib/storage/checkpoints.h"

#include <git2.h>

#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/utf8.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

// Returns the trimmed label, which is the form to store. UTF-8 is checked before the scalar
// functions decode the text, and the limit counts scalars, not bytes: 100 two-byte letters make
// 200 bytes and pass.
std::string validate_checkpoint_name(std::string_view label) {
  if (!parsel::is_valid_utf8(label)) fail("Checkpoint name cannot contain control characters");
  std::string_view trimmed = trim_unicode_white_space(label);
  if (trimmed.empty()) fail("Checkpoint name cannot be empty");
  if (parsel::count_scalars(trimmed) > 100) fail("Checkpoint name cannot exceed 100 characters");
  for (std::size_t i = 0; i < trimmed.size();) {
    const char32_t c = parsel::next_scalar(trimmed, i);
    // A line feed inside the label would start a new line in the commit message and could pass for
    // another trailer.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) fail("Checkpoint name cannot contain control characters");
  }
  return std::string(trimmed);
}

namespace {

std::string commit_checkpoint_once(const std::filesystem::path& workspace, const std::vector<CheckpointFile>& files,
                                   const std::string& label, std::int64_t now) {
  Repository repo = open_history_repo(workspace);
  Snapshot snapshot = load_head_snapshot(repo.get());
  // Files already in the snapshot's index keep their entries unless a listed path names them.
  for (const CheckpointFile& file : files)
    add_blob_entry(repo.get(), snapshot.index.get(), normalise_history_path(file.path), file.bytes);
  const git_oid tree_id = write_index_tree(repo.get(), snapshot.index.get());
  return oid_hex(commit_tree_on_head(repo.get(), tree_id, kCheckpointIdentity, now, checkpoint_message(label),
                                     snapshot.parent.get()));
}

}  // namespace

std::string checkpoint_message(const std::string& label) {
  // Writes Amendable as "false", which is_amendable does not accept.
  return compose_message("Checkpoint: " + label, {{kCheckpointNameKey, label}, {kAmendableKey, "false"}});
}

std::string commit_checkpoint(const std::filesystem::path& workspace, const std::vector<CheckpointFile>& files,
                              const std::string& label, std::int64_t now) {
  // The callback holds the whole attempt, so running it again opens the repository and loads the
  // head afresh.
  return with_stale_lock_recovery(workspace, [&] { return commit_checkpoint_once(workspace, files, label, now); });
}

HistoryEntry create_history_checkpoint(const std::string& dir, const std::string& name, const std::string& label) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, true);
  const std::string trimmed = validate_checkpoint_name(label);
  // Taken after the path and label checks, so a bad label fails without waiting, and before the
  // read, so reading and committing happen under the same locks.
  WriterLocks locks(resolved.workspace);
  const std::string bytes = read_file_bytes(resolved.full);
  const std::int64_t now = unix_now_secs();
  std::string id = commit_checkpoint(resolved.workspace, {CheckpointFile{resolved.relative, bytes}}, trimmed, now);
  return HistoryEntry{std::move(id), now, "Checkpoint: " + trimmed, "named", trimmed};
}

}  // namespace mq::storage
