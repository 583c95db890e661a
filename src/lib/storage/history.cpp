#include "lib/storage/history.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <git2.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/clock.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

const char* error_class_name(int klass) {
  static const char* const names[] = {
      "None",       "NoMemory", "Os",       "Invalid",    "Reference", "Zlib",     "Repository", "Config", "Regex",
      "Odb",        "Index",    "Object",   "Net",        "Tag",       "Tree",     "Indexer",    "Ssl",    "Submodule",
      "Thread",     "Stash",    "Checkout", "FetchHead",  "Merge",     "Ssh",      "Filter",     "Revert", "Callback",
      "CherryPick", "Describe", "Rebase",   "Filesystem", "Patch",     "Worktree", "Sha1",       "Http"};
  if (klass < 1 || klass > 34) return nullptr;
  return names[klass];
}

const char* error_code_name(int code) {
  switch (code) {
    case GIT_ENOTFOUND: return "NotFound";
    case GIT_EEXISTS: return "Exists";
    case GIT_EAMBIGUOUS: return "Ambiguous";
    case GIT_EBUFS: return "BufSize";
    case GIT_EUSER: return "User";
    case GIT_EBAREREPO: return "BareRepo";
    case GIT_EUNBORNBRANCH: return "UnbornBranch";
    case GIT_EUNMERGED: return "Unmerged";
    case GIT_ENONFASTFORWARD: return "NotFastForward";
    case GIT_EINVALIDSPEC: return "InvalidSpec";
    case GIT_ECONFLICT: return "Conflict";
    case GIT_ELOCKED: return "Locked";
    case GIT_EMODIFIED: return "Modified";
    case GIT_EAUTH: return "Auth";
    case GIT_ECERTIFICATE: return "Certificate";
    case GIT_EAPPLIED: return "Applied";
    case GIT_EPEEL: return "Peel";
    case GIT_EEOF: return "Eof";
    case GIT_EINVALID: return "Invalid";
    case GIT_EUNCOMMITTED: return "Uncommitted";
    case GIT_EDIRECTORY: return "Directory";
    case GIT_EMERGECONFLICT: return "MergeConflict";
    case GIT_PASSTHROUGH: return "PassThrough";
    case GIT_ITEROVER: return "IterOver";
    case GIT_RETRY: return "Retry";
    case GIT_EMISMATCH: return "HashsumMismatch";
    case GIT_EINDEXDIRTY: return "IndexDirty";
    case GIT_EAPPLYFAIL: return "ApplyFail";
    case GIT_EOWNER: return "Owner";
    default: return nullptr;
  }
}

std::string join_paths(const std::vector<std::string>& paths) {
  std::string out;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i) out += ", ";
    // A name with a line feed must not add lines (and trailers) to the message.
    out += escape_control_characters(paths[i]);
  }
  return out;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
  return r;
}

}  // namespace

std::mutex& workspace_write_lock() {
  static std::mutex lock;
  return lock;
}

void ensure_libgit2() {
  static std::once_flag once;
  std::call_once(once, [] {
    git_libgit2_init();
    // A crash must never leave an empty object or ref behind.
    git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
    // The history belongs to the application, not to the user's git set-up:
    // no global, XDG, system or program-data configuration is read (so no
    // init.defaultBranch, templates or other settings leak in).
    for (int level :
         {GIT_CONFIG_LEVEL_PROGRAMDATA, GIT_CONFIG_LEVEL_SYSTEM, GIT_CONFIG_LEVEL_XDG, GIT_CONFIG_LEVEL_GLOBAL})
      git_libgit2_opts(GIT_OPT_SET_SEARCH_PATH, level, "");
    // The repository is opened by its exact path, never discovered, and
    // libgit2 runs no hooks or helpers from it, so the ownership check
    // would only refuse writing folders on shared or removable disks.
    git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
  });
}

std::string git_error_text(int code) {
  const int os_error = errno;
  const git_error* e = git_error_last();
  std::string text;
  if (e && e->message && *e->message) text = parsel::utf8_replace_invalid(e->message);
  // Some write paths (a full disk among them) fail without a libgit2 text;
  // the system's reason is then the only one there is.
  else if (os_error != 0)
    text = os_error_text(os_error);
  else
    text = "unknown libgit2 error";
  if (e) {
    if (const char* klass = error_class_name(e->klass))
      text += "; class=" + std::string(klass) + " (" + std::to_string(e->klass) + ")";
  }
  if (code != GIT_ERROR) {
    const char* name = error_code_name(code);
    text += "; code=" + std::string(name ? name : "Unknown") + " (" + std::to_string(code) + ")";
  }
  return text;
}

void throw_git_error(int code) { throw GitError(git_error_text(code), code); }

GitError history_unreadable(const GitError& error) {
  return GitError("The version history cannot be read: " + std::string(error.what()) +
                      ". The documents are not affected; to record versions again, move the folder "
                      ".mossquill/history.git out of the writing folder and a new history starts with the next save.",
                  error.code);
}

bool remove_stale_locks(const fs::path& repo_path) {
  std::vector<fs::path> candidates = {repo_path / "HEAD.lock", repo_path / "packed-refs.lock"};
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(repo_path / "refs", ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".lock") candidates.push_back(it->path());
  }
  // Lock ages are file times, so they are compared with the real clock.
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  bool removed = false;
  for (const fs::path& lock : candidates) {
    struct stat st;
    if (::lstat(lock.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - static_cast<std::int64_t>(st.st_mtim.tv_sec) < kStaleLockSeconds) continue;
    if (::unlink(lock.c_str()) == 0) removed = true;
  }
  return removed;
}

std::int64_t unix_now_secs() {
  // The application's clock, so tests can move history time without sleeping.
  const std::int64_t ns = mq::current_time_ns();
  return ns < 0 ? 0 : ns / 1000000000;
}

fs::path history_repo_path(const fs::path& workspace, bool create) {
  auto data = workspace_data_dir(workspace, create);
  if (!data) return workspace / ".mossquill" / "history.git";
  fs::path path = *data / "history.git";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return path;
  if (!S_ISDIR(st.st_mode)) fail("History repository must be a real directory");
  return path;
}

namespace {

// libgit2 does not flush what init writes, and a history named before its
// HEAD and config hold their text is one nothing can open after a power
// loss. So a new history is made in a folder of its own beside where it
// goes, flushed, then named.
void init_history_repo(const fs::path& path) {
  git_repository_init_options options;
  git_repository_init_options_init(&options, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
  // No external template and an explicit branch: a user's templates or
  // init.defaultBranch never shape the application's repository.
  options.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKDIR | GIT_REPOSITORY_INIT_MKPATH;
  options.initial_head = "main";
  const auto init_and_flush = [&](const fs::path& where) {
    git_repository* repo = nullptr;
    git_check(git_repository_init_ext(&repo, where.c_str(), &options));
    git_repository_free(repo);
    const UniqueFd folder(::open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder || ::syncfs(folder.get()) != 0) throw_os_error(errno);
  };
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) {
    // A folder without a HEAD is completed where it is.
    init_and_flush(path);
    return;
  }
  static std::atomic<unsigned> made{0};
  const fs::path temp =
      path.parent_path() / (".history.git-new-" + std::to_string(::getpid()) + "-" + std::to_string(made.fetch_add(1)));
  std::error_code ec;
  try {
    fs::remove_all(temp, ec);
    init_and_flush(temp);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      // Another window named its own first; that one is used.
      if (errno != EEXIST && errno != ENOTEMPTY) throw_os_error(errno);
      fs::remove_all(temp, ec);
    }
    sync_directory(path.parent_path());
  } catch (...) {
    fs::remove_all(temp, ec);
    throw;
  }
}

}  // namespace

Repository open_history_repo(const fs::path& workspace) {
  ensure_libgit2();
  const fs::path path = history_repo_path(workspace, true);
  struct stat st;
  if (::stat((path / "HEAD").c_str(), &st) != 0) init_history_repo(path);
  git_repository* repo = nullptr;
  git_check(git_repository_open_bare(&repo, path.c_str()));
  return Repository(repo);
}

std::string normalise_history_path(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::optional<std::string_view> commit_message_text(const git_commit* commit) {
  const char* message = git_commit_message(commit);
  if (!message) return std::nullopt;
  std::string_view text(message);
  if (!parsel::is_valid_utf8(text)) return std::nullopt;
  return text;
}

namespace {

void read_commit_tree(Snapshot& snapshot) {
  git_tree* raw_tree = nullptr;
  git_check(git_commit_tree(&raw_tree, snapshot.parent.get()));
  git::Tree tree(raw_tree);
  git_check(git_index_read_tree(snapshot.index.get(), tree.get()));
}

}  // namespace

Snapshot load_head_snapshot(git_repository* repo) {
  git_index* raw_index = nullptr;
  git_check(git_index_new(&raw_index));
  Snapshot snapshot{git::Index(raw_index), nullptr};
  try {
    git_reference* raw_head = nullptr;
    const int rc = git_repository_head(&raw_head, repo);
    if (rc == GIT_ENOTFOUND || rc == GIT_EUNBORNBRANCH) return snapshot;
    git_check(rc);
    git::Reference head(raw_head);

    git_object* peeled = nullptr;
    git_check(git_reference_peel(&peeled, head.get(), GIT_OBJECT_COMMIT));
    snapshot.parent.reset(reinterpret_cast<git_commit*>(peeled));
    read_commit_tree(snapshot);
  } catch (const GitError& e) {
    // A bad ref or a missing commit or tree fails every later save the
    // same way: say so, and what the writer can do about it.
    throw history_unreadable(e);
  }
  return snapshot;
}

Snapshot load_commit_snapshot(git_repository* repo, const git_oid& commit) {
  git_index* raw_index = nullptr;
  git_check(git_index_new(&raw_index));
  Snapshot snapshot{git::Index(raw_index), nullptr};
  git_commit* raw_commit = nullptr;
  git_check(git_commit_lookup(&raw_commit, repo, &commit));
  snapshot.parent.reset(raw_commit);
  read_commit_tree(snapshot);
  return snapshot;
}

void add_blob_entry(git_repository* repo, git_index* index, const std::string& path, std::string_view bytes) {
  errno = 0;  // so a failure without a libgit2 text reports this call's reason
  // A text the history holds already (a replace stores its texts in one
  // pack first) is only looked up: git_blob_create_from_buffer would
  // compress it into a temporary file to find that out.
  git_oid blob;
  git_check(git_odb_hash(&blob, bytes.data(), bytes.size(), GIT_OBJECT_BLOB));
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo));
  const std::unique_ptr<git_odb, void (*)(git_odb*)> odb(raw_odb, git_odb_free);
  if (!git_odb_exists(odb.get(), &blob)) {
    // The miss leaves its own text behind; a failing write must not show it.
    git_error_clear();
    errno = 0;
    git_check(git_blob_create_from_buffer(&blob, repo, bytes.data(), bytes.size()));
  }
  add_blob_id_entry(index, path, blob, bytes.size());
}

void add_blob_id_entry(git_index* index, const std::string& path, const git_oid& blob, std::size_t size) {
  git_index_entry entry{};
  entry.mode = GIT_FILEMODE_BLOB;
  entry.file_size = static_cast<std::uint32_t>(size);
  entry.id = blob;
  entry.path = path.c_str();
  git_check(git_index_add(index, &entry));
}

git_oid write_index_tree(git_repository* repo, git_index* index) {
  errno = 0;
  git_oid tree_id;
  git_check(git_index_write_tree_to(&tree_id, index, repo));
  return tree_id;
}

std::string oid_hex(const git_oid& id) {
  char hex[GIT_OID_HEXSZ + 1];
  git_oid_tostr(hex, sizeof hex, &id);
  return hex;
}

git_oid commit_tree_on_head(git_repository* repo, const git_oid& tree_id, const CommitIdentity& identity,
                            std::int64_t now, const std::string& message, const git_commit* parent, CommitMode mode) {
  errno = 0;
  git_tree* raw_tree = nullptr;
  git_check(git_tree_lookup(&raw_tree, repo, &tree_id));
  git::Tree tree(raw_tree);
  git_signature* raw_signature = nullptr;
  git_check(git_signature_new(&raw_signature, identity.name, identity.email, now, 0));
  git::Signature signature(raw_signature);

  // An amend takes the place of parent, on parent's own parents.
  std::vector<git::Commit> held;
  std::vector<const git_commit*> parents;
  if (mode == CommitMode::amend) {
    for (unsigned k = 0; k < git_commit_parentcount(parent); ++k) {
      git_commit* raw_parent = nullptr;
      git_check(git_commit_parent(&raw_parent, parent, k));
      held.emplace_back(raw_parent);
      parents.push_back(raw_parent);
    }
  } else if (parent) {
    parents.push_back(parent);
  }

  // git_commit_create and git_commit_amend answer success when the object
  // store refuses the commit (a full disk, a folder that cannot be written),
  // leaving HEAD where it was. So the commit is stored here, where the
  // store's answer is seen, and HEAD is moved after it.
  git_buf buffer = GIT_BUF_INIT;
  git_check(git_commit_create_buffer(&buffer, repo, signature.get(), signature.get(), nullptr, message.c_str(),
                                     tree.get(), parents.size(), parents.empty() ? nullptr : parents.data()));
  const std::unique_ptr<git_buf, void (*)(git_buf*)> buffer_owner(&buffer, git_buf_dispose);
  git_odb* raw_odb = nullptr;
  git_check(git_repository_odb(&raw_odb, repo));
  const std::unique_ptr<git_odb, void (*)(git_odb*)> odb(raw_odb, git_odb_free);
  git_oid commit_id;
  errno = 0;
  git_check(git_odb_write(&commit_id, odb.get(), buffer.ptr, buffer.size, GIT_OBJECT_COMMIT));
  move_head(repo, parent ? std::optional<git_oid>(*git_commit_id(parent)) : std::nullopt, commit_id,
            (mode == CommitMode::amend ? "commit (amend): "
             : parent                  ? "commit: "
                                       : "commit (initial): ") +
                std::string(message.substr(0, message.find('\n'))));
  return commit_id;
}

void move_head(git_repository* repo, const std::optional<git_oid>& from, const git_oid& to,
               const std::string& log_message) {
  errno = 0;
  git_reference* raw_head = nullptr;
  git_check(git_reference_lookup(&raw_head, repo, "HEAD"));
  const git::Reference head(raw_head);
  // HEAD names the branch that moves; a detached HEAD moves itself.
  const char* branch = git_reference_symbolic_target(head.get());
  git_reference* raw_moved = nullptr;
  // Only from where the commit was built: a first commit never replaces a
  // branch that appeared meanwhile, and no commit lands on another's.
  git_check(git_reference_create_matching(&raw_moved, repo, branch ? branch : "HEAD", &to, from ? 1 : 0,
                                          from ? &*from : nullptr, log_message.c_str()));
  git_reference_free(raw_moved);
}

std::string auto_save_message(std::string_view subject, const std::vector<std::string>& paths, std::int64_t burst_start,
                              bool amendable) {
  return compose_message(std::string(subject) + join_paths(paths), {{kBurstStartKey, std::to_string(burst_start)},
                                                                    {kAmendableKey, amendable ? "true" : "false"}});
}

namespace {

// The text a document had before the app first wrote it is history too: a
// document the snapshot lacks whose file held other bytes is first committed
// as they were, in a commit of its own that no save amends. True when made.
bool commit_bytes_before(git_repository* repo, Snapshot& snapshot, const std::vector<HistoryChange>& changes,
                         std::int64_t now) {
  std::vector<std::string> recorded;
  for (const HistoryChange& change : changes) {
    if (change.kind != HistoryChange::Kind::write || !change.bytes_before || *change.bytes_before == change.bytes)
      continue;
    std::string path = normalise_history_path(change.path);
    if (git_index_get_bypath(snapshot.index.get(), path.c_str(), 0)) continue;
    add_blob_entry(repo, snapshot.index.get(), path, *change.bytes_before);
    recorded.push_back(std::move(path));
  }
  if (recorded.empty()) return false;
  const git_oid tree_id = write_index_tree(repo, snapshot.index.get());
  commit_tree_on_head(repo, tree_id, kAutoSaveIdentity, now, auto_save_message("Initial save ", recorded, now, false),
                      snapshot.parent.get());
  return true;
}

void commit_auto_save_once(const fs::path& workspace, const std::vector<HistoryChange>& changes, std::int64_t now,
                           BurstRule rule) {
  Repository repo = open_history_repo(workspace);
  Snapshot snapshot = load_head_snapshot(repo.get());
  if (commit_bytes_before(repo.get(), snapshot, changes, now)) snapshot = load_head_snapshot(repo.get());
  git_index* index = snapshot.index.get();

  std::vector<std::string> recorded;
  bool no_remove = true;
  for (const HistoryChange& change : changes) {
    std::string path = normalise_history_path(change.path);
    if (change.kind == HistoryChange::Kind::write) {
      add_blob_entry(repo.get(), index, path, change.bytes);
      recorded.push_back(std::move(path));
    } else {
      no_remove = false;
      if (!git_index_get_bypath(index, path.c_str(), 0)) continue;
      git_check(git_index_remove_bypath(index, path.c_str()));
      recorded.push_back(std::move(path));
    }
  }
  if (recorded.empty()) return;

  const git_oid tree_id = write_index_tree(repo.get(), index);
  git_commit* parent = snapshot.parent.get();
  if (parent && git_oid_equal(git_commit_tree_id(parent), &tree_id)) return;

  const bool ends_burst = rule == BurstRule::end;
  if (parent && !ends_burst) {
    const git_signature* author = git_commit_author(parent);
    const bool by_auto_save = author && author->name && std::string_view(author->name) == kAutoSaveName;
    const auto parent_message = commit_message_text(parent);
    const std::int64_t burst_start = parse_burst_start(parent_message, git_commit_time(parent));
    const bool within_burst = saturating_sub(now, burst_start) <= kBurstSeconds;
    if (by_auto_save && is_amendable(parent_message) && no_remove && within_burst) {
      commit_tree_on_head(repo.get(), tree_id, kAutoSaveIdentity, now,
                          auto_save_message("Auto-save ", recorded, burst_start, true), parent, CommitMode::amend);
      return;
    }
  }
  commit_tree_on_head(
      repo.get(), tree_id, kAutoSaveIdentity, now,
      auto_save_message(parent ? "Auto-save " : "Initial save ", recorded, now, no_remove && !ends_burst), parent);
}

}  // namespace

void commit_auto_save(const fs::path& workspace, const std::vector<HistoryChange>& changes, std::int64_t now,
                      BurstRule rule) {
  with_stale_lock_recovery(workspace, [&] { commit_auto_save_once(workspace, changes, now, rule); });
}

}  // namespace mq::storage
