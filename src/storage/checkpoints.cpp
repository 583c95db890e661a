/*
 * Stores named checkpoints as commits in the workspace's history and reads their names back.
 * create_history_checkpoint checks the path and name, takes the writer locks, reads the document
 * and hands its bytes to commit_checkpoint, which adds them to the snapshot loaded from HEAD and
 * commits on top of it. The name travels in a line of the commit message, which
 * parse_checkpoint_name looks for.
 */
#include "storage/checkpoints.h"

#include <git2.h>

#include "storage/documents.h"
#include "storage/git_handles.h"
#include "storage/history.h"
#include "storage/os_error.h"
#include "storage/paths.h"
#include "storage/utf8.h"
#include "storage/writer_locks.h"

namespace mq::storage {

std::string validate_checkpoint_name(std::string_view label) {
    if (!is_valid_utf8(label)) fail("Checkpoint name cannot contain control characters");
    std::string_view trimmed = trim_unicode_white_space(label);
    if (trimmed.empty()) fail("Checkpoint name cannot be empty");
    // Counts characters, not bytes: 100 times "é" is 200 bytes and passes.
    if (count_scalars(trimmed) > 100) fail("Checkpoint name cannot exceed 100 characters");
    for (std::size_t i = 0; i < trimmed.size();) {
        const char32_t c = next_scalar(trimmed, i);
        // Also keeps line breaks out of the name, which would cut short the message line it is
        // stored in.
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) fail("Checkpoint name cannot contain control characters");
    }
    return std::string(trimmed);
}

namespace {

std::string commit_checkpoint_once(const std::filesystem::path& workspace, const std::vector<CheckpointFile>& files,
                                   const std::string& label, std::int64_t now) {
    Repository repo = open_history_repo(workspace);
    Snapshot snapshot = load_head_snapshot(repo.get());
    for (const CheckpointFile& file : files)
        add_blob_entry(repo.get(), snapshot.index.get(), normalise_history_path(file.path), file.bytes);

    git_oid tree_id;
    git_check(git_index_write_tree_to(&tree_id, snapshot.index.get(), repo.get()));
    git_tree* raw_tree = nullptr;
    git_check(git_tree_lookup(&raw_tree, repo.get(), &tree_id));
    git::Tree tree(raw_tree);
    git_signature* raw_signature = nullptr;
    git_check(git_signature_new(&raw_signature, kCheckpointName, kCheckpointEmail, now, 0));
    git::Signature signature(raw_signature);
    const std::string message = "Checkpoint: " + label + "\n\nmossquill-Checkpoint-Name: " + label +
                                "\nmossquill-Amendable: false";
    git_commit* parent = snapshot.parent.get();
    const git_commit* parents[1] = {parent};
    git_oid commit_id;
    // Moves HEAD as well; libgit2 refuses if the first parent is no longer the branch tip. Without
    // a parent this becomes the first commit.
    git_check(git_commit_create(&commit_id, repo.get(), "HEAD", signature.get(), signature.get(), nullptr,
                                message.c_str(), tree.get(), parent ? 1 : 0, parent ? parents : nullptr));
    char hex[GIT_OID_HEXSZ + 1];
    git_oid_tostr(hex, sizeof hex, &commit_id);
    return hex;
}

}  // namespace

std::string commit_checkpoint(const std::filesystem::path& workspace, const std::vector<CheckpointFile>& files,
                              const std::string& label, std::int64_t now) {
    // Opening the repository and loading HEAD happen inside the lambda, so each run of it starts
    // from the current state.
    return with_stale_lock_recovery(workspace, [&] { return commit_checkpoint_once(workspace, files, label, now); });
}

std::optional<std::string> parse_checkpoint_name(std::optional<std::string_view> message) {
    if (!message) return std::nullopt;
    constexpr std::string_view key = "mossquill-Checkpoint-Name: ";
    // The first matching line wins: "mossquill-Checkpoint-Name: Draft 2" gives "Draft 2", and a
    // key with nothing after it gives an empty name rather than none.
    for (std::string_view line : message_lines(*message))
        if (line.size() >= key.size() && line.substr(0, key.size()) == key)
            return std::string(line.substr(key.size()));
    return std::nullopt;
}

HistoryEntry create_history_checkpoint(const std::string& dir, const std::string& name, const std::string& label) {
    const ResolvedPath resolved = resolve_workspace_path(dir, name, true);
    const std::string trimmed = validate_checkpoint_name(label);
    WriterLocks locks;
    // Read under the locks, so another writer that takes them cannot change the document between
    // the read and the commit.
    const std::string bytes = read_file_bytes(resolved.full);
    const std::int64_t now = unix_now_secs();
    std::string id = commit_checkpoint(resolved.workspace, {CheckpointFile{resolved.relative, bytes}}, trimmed, now);
    return HistoryEntry{std::move(id), now, "Checkpoint: " + trimmed, "named", trimmed};
}

}  // namespace mq::storage
