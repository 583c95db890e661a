#pragma once
// The version history: a bare git repository ".mossquill/history.git" inside
// the writing folder, written through libgit2. Every document write commits
// here; saves close together are folded into one commit (a burst).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/storage/commit_message.h"
#include "lib/storage/git_handles.h"
#include "lib/storage/os_error.h"

namespace mq::storage {

namespace fs = std::filesystem;

struct HistoryChange {
  enum class Kind { write, remove };
  Kind kind = Kind::write;
  std::string path;   // document name as the caller received it
  std::string bytes;  // the whole content (write only)
  // The file's bytes before this write, when the writer read them: kept as
  // the document's "Initial save" when the history has never recorded it.
  std::optional<std::string> bytes_before;

  static HistoryChange write(std::string path, std::string bytes,
                             std::optional<std::string> bytes_before = std::nullopt) {
    return HistoryChange{Kind::write, std::move(path), std::move(bytes), std::move(bytes_before)};
  }
  static HistoryChange remove(std::string path) { return HistoryChange{Kind::remove, std::move(path), {}, {}}; }
};

struct CommitIdentity {
  const char* name;
  const char* email;
};
inline constexpr const char* kAutoSaveName = "mossquill Auto-Save";
inline constexpr CommitIdentity kAutoSaveIdentity{kAutoSaveName, "autosave@mossquill.app"};
inline constexpr CommitIdentity kCheckpointIdentity{"mossquill Checkpoint", "checkpoint@mossquill.app"};
inline constexpr std::int64_t kBurstSeconds = 44;

// Orders every document write that also commits to the history.
std::mutex& workspace_write_lock();

// libgit2 set up once for the process: fsync of objects and refs, no user or
// system git configuration, no owner check (see history.cpp).
void ensure_libgit2();

using git::Repository;

fs::path history_repo_path(const fs::path& workspace, bool create);
Repository open_history_repo(const fs::path& workspace);
std::int64_t unix_now_secs();

// How a save stands to the burst before it. A save that ends the burst (a
// replace across documents and its undo) never amends the commit before it
// and is itself never amended, so the text it wrote stays in the history
// under a subject that names its own documents.
enum class BurstRule { join, end };

void commit_auto_save(const fs::path& workspace, const std::vector<HistoryChange>& changes, std::int64_t now,
                      BurstRule rule = BurstRule::join);

// A libgit2 failure; the code lets callers recognise a lock left by a crash.
struct GitError : StorageError {
  GitError(const std::string& message, int code) : StorageError(message), code(code) {}
  int code;
};

// Lock files of the refs older than this are left over from a crash: a live
// writer holds them for milliseconds.
inline constexpr int kStaleLockSeconds = 10;
// Removes stale lock files of the repository; true when one was removed.
bool remove_stale_locks(const fs::path& repo_path);
// Runs a commit, and once more after removing stale locks when it was refused
// by a lock that a crashed writer left behind.
template <class F>
auto with_stale_lock_recovery(const fs::path& workspace, F&& commit) -> decltype(commit());

// libgit2's last error with its class and code, as the page is shown it.
std::string git_error_text(int code);
[[noreturn]] void throw_git_error(int code);
// The failure as the writer is shown it when the history itself is damaged:
// libgit2's text and the repair the writer can make.
GitError history_unreadable(const GitError& error);
inline void git_check(int code) {
  if (code < 0) throw_git_error(code);
}

// Shared with checkpoints: the snapshot of HEAD's tree in an in-memory index.
struct Snapshot {
  git::Index index;
  git::Commit parent;  // none for an empty history
};
Snapshot load_head_snapshot(git_repository* repo);
// The same for a commit HEAD may not have reached yet.
Snapshot load_commit_snapshot(git_repository* repo, const git_oid& commit);
void add_blob_entry(git_repository* repo, git_index* index, const std::string& normalised_path, std::string_view bytes);
// The same for a blob the caller has stored or found already.
void add_blob_id_entry(git_index* index, const std::string& normalised_path, const git_oid& blob, std::size_t size);
std::string normalise_history_path(std::string_view path);
// The message as text, none when it is not UTF-8.
std::optional<std::string_view> commit_message_text(const git_commit* commit);

// An auto-save's message: the subject, then the documents' names on its line
// (control characters escaped), and the burst trailers.
std::string auto_save_message(std::string_view subject, const std::vector<std::string>& paths, std::int64_t burst_start,
                              bool amendable);

// The one way commits are made: writes the index as a tree, then commits it
// through HEAD as identity at now, on top of parent (none: the first commit)
// or, with amend, in parent's place. Returns the new commit's id.
enum class CommitMode { create, amend };
git_oid commit_tree_on_head(git_repository* repo, const git_oid& tree_id, const CommitIdentity& identity,
                            std::int64_t now, const std::string& message, const git_commit* parent,
                            CommitMode mode = CommitMode::create);
// Moves HEAD's branch from `from` (none: unborn) to `to`; throws when HEAD
// is elsewhere or the ref cannot be written, HEAD as it was.
void move_head(git_repository* repo, const std::optional<git_oid>& from, const git_oid& to,
               const std::string& log_message);
git_oid write_index_tree(git_repository* repo, git_index* index);
std::string oid_hex(const git_oid& id);

template <class F>
auto with_stale_lock_recovery(const fs::path& workspace, F&& commit) -> decltype(commit()) {
  try {
    return commit();
  } catch (const GitError& e) {
    if (e.code != -14 /* GIT_ELOCKED */) throw;
    if (!remove_stale_locks(workspace / ".mossquill" / "history.git")) throw;
  }
  return commit();
}

}  // namespace mq::storage
