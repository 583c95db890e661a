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

#include "storage/os_error.h"

struct git_repository;
struct git_index;
struct git_commit;
struct git_oid;

namespace mq::storage {

namespace fs = std::filesystem;

struct HistoryChange {
    enum class Kind { write, remove };
    Kind kind = Kind::write;
    std::string path;   // document name as the caller received it
    std::string bytes;  // the whole content (write only)

    static HistoryChange write(std::string path, std::string bytes) {
        return HistoryChange{Kind::write, std::move(path), std::move(bytes)};
    }
    static HistoryChange remove(std::string path) { return HistoryChange{Kind::remove, std::move(path), {}}; }
};

inline constexpr const char* kAutoSaveName = "mossquill Auto-Save";
inline constexpr const char* kAutoSaveEmail = "autosave@mossquill.app";
inline constexpr const char* kCheckpointName = "mossquill Checkpoint";
inline constexpr const char* kCheckpointEmail = "checkpoint@mossquill.app";
inline constexpr std::int64_t kBurstSeconds = 44;

// Orders every document write that also commits to the history.
std::mutex& workspace_write_lock();

// libgit2 set up once for the process: fsync of objects and refs, no user or
// system git configuration, no owner check (see history.cpp).
void ensure_libgit2();

struct RepositoryCloser {
    void operator()(git_repository* repo) const;
};
using Repository = std::unique_ptr<git_repository, RepositoryCloser>;

fs::path history_repo_path(const fs::path& workspace, bool create);
Repository open_history_repo(const fs::path& workspace);
std::int64_t unix_now_secs();

void commit_auto_save(const fs::path& workspace, const std::vector<HistoryChange>& changes, std::int64_t now);

std::int64_t parse_burst_start(std::optional<std::string_view> message, std::int64_t fallback);
bool is_amendable(std::optional<std::string_view> message);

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
inline void git_check(int code) {
    if (code < 0) throw_git_error(code);
}

// Shared with checkpoints: the snapshot of HEAD's tree in an in-memory index.
struct IndexCloser {
    void operator()(git_index* index) const;
};
struct CommitCloser {
    void operator()(git_commit* commit) const;
};
using Index = std::unique_ptr<git_index, IndexCloser>;
using Commit = std::unique_ptr<git_commit, CommitCloser>;

struct Snapshot {
    Index index;
    Commit parent;  // none for an empty history
};
Snapshot load_head_snapshot(git_repository* repo);
void add_blob_entry(git_repository* repo, git_index* index, const std::string& normalised_path,
                    std::string_view bytes);
std::string normalise_history_path(std::string_view path);
// The message as text, none when it is not UTF-8.
std::optional<std::string_view> commit_message_text(const git_commit* commit);
// Splits at line feeds, dropping a carriage return before each.
std::vector<std::string_view> message_lines(std::string_view message);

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
