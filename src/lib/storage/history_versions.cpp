/*
 * Reads one document's past versions out of the workspace's bare git history and can write one of
 * them out as a new document. A name is resolved to a workspace and a relative path, and that path
 * is looked up in the tree of each commit examined. The list supplies the commit ids that the
 * reading and restoring calls take, and both of those get their bytes through read_blob_at_commit.
 * Repository handles are opened per call and no state is kept between calls. Only the restore
 * takes the writer locks, because only it writes.
 */
#include "lib/storage/history_versions.h"

#include <git2.h>
#include <sys/stat.h>

#include "lib/storage/checkpoints.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/utf8.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

namespace {

std::string first_line(std::optional<std::string_view> message) {
  if (!message || message->empty()) return "";
  auto lines = message_lines(*message);
  return lines.empty() ? std::string() : std::string(lines.front());
}

Repository open_bare(const fs::path& path) {
  ensure_libgit2();
  git_repository* repo = nullptr;
  git_check(git_repository_open_bare(&repo, path.c_str()));
  return Repository(repo);
}

}  // namespace

std::vector<HistoryEntry> list_history(const std::string& dir, const std::string& name) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, false);
  const fs::path repo_path = history_repo_path(resolved.workspace, false);
  struct stat st;
  // Checked before libgit2 opens anything, so a workspace without a history gives an empty list
  // instead of the unreadable-history error.
  if (::stat((repo_path / "HEAD").c_str(), &st) != 0) return {};
  // A damaged history is reported, never shown as an empty one.
  std::optional<GitError> unreadable;
  // Keeps only the first failure, and the walk goes on past it. The text comes from libgit2's last
  // error, so this must run before another libgit2 call can replace it.
  auto note_failure = [&](int code) {
    if (!unreadable) unreadable = history_unreadable(GitError(git_error_text(code), code));
  };
  // Declared before walk so that it is destroyed after it: a revwalk must be freed before its
  // repository.
  Repository repo;
  git::Revwalk walk;
  try {
    repo = open_bare(repo_path);
    git_revwalk* raw_walk = nullptr;
    git_check(git_revwalk_new(&raw_walk, repo.get()));
    walk.reset(raw_walk);
  } catch (const GitError& e) {
    throw history_unreadable(e);
  }
  if (const int rc = git_revwalk_push_head(walk.get()); rc < 0) {
    // A branch without commits is an empty history; anything else is damage.
    if (git_repository_head_unborn(repo.get()) == 1) return {};
    throw history_unreadable(GitError(git_error_text(rc), rc));
  }
  (void)git_revwalk_sorting(walk.get(), GIT_SORT_TIME);

  std::vector<HistoryEntry> entries;
  std::optional<git_oid> last_blob;
  git_oid id;
  // The count covers the whole walk and is not reset by a good commit: 100 walk errors are passed
  // over and the 101st ends the loop. Failed commit or tree lookups do not count towards it.
  for (int walk_errors = 0;;) {
    const int rc = git_revwalk_next(&id, walk.get());
    if (rc == GIT_ITEROVER) break;
    if (rc < 0) {
      note_failure(rc);
      // A walk that cannot get past a missing commit reports the same error again.
      if (++walk_errors > 100) break;
      continue;
    }
    git_commit* raw_commit = nullptr;
    if (const int lookup = git_commit_lookup(&raw_commit, repo.get(), &id); lookup < 0) {
      note_failure(lookup);
      continue;
    }
    git::Commit commit(raw_commit);
    const auto message = commit_message_text(commit.get());
    std::string summary = first_line(message);
    std::optional<std::string> label = parse_checkpoint_name(message);
    git_tree* raw_tree = nullptr;
    if (const int tree_rc = git_commit_tree(&raw_tree, commit.get()); tree_rc < 0) {
      note_failure(tree_rc);
      continue;
    }
    git::Tree tree(raw_tree);
    git_tree_entry* raw_entry = nullptr;
    // A commit without the document is skipped and last_blob stays as it was, so a document
    // removed and later written back with the same bytes does not gain a second auto entry.
    if (git_tree_entry_bypath(&raw_entry, tree.get(), resolved.relative.c_str()) < 0) continue;
    git::TreeEntry entry(raw_entry);
    const git_oid blob = *git_tree_entry_id(entry.get());
    // The walk runs newest first, so of a run of equal contents the newest commit is listed. With
    // blobs B, A, A, A from newest to oldest and a checkpoint on the last, the first, second and
    // fourth are listed: a checkpoint is kept even when its text repeats.
    if (!label && last_blob && git_oid_equal(&blob, &*last_blob)) continue;
    // Braced initialisers are evaluated left to right, so label is tested for the kind before it
    // is moved from.
    entries.push_back(HistoryEntry{oid_hex(id), static_cast<std::int64_t>(git_commit_time(commit.get())),
                                   std::move(summary), label ? "named" : "auto", std::move(label)});
    last_blob = blob;
  }
  // Versions that can be read are listed; only a history of which nothing
  // could be read answers with the failure.
  if (entries.empty() && unreadable) throw *unreadable;
  return entries;
}

std::string read_blob_at_commit(const ResolvedPath& path, const std::string& commit_id) {
  const fs::path repo_path = history_repo_path(path.workspace, false);
  Repository repo = open_bare(repo_path);
  git_oid oid;
  // A shorter id is filled up with zeros, not expanded as a prefix: "12ab" asks for 12ab followed
  // by 36 zeros. Callers need the full id from the list.
  git_check(git_oid_fromstrn(&oid, commit_id.data(), commit_id.size()));
  // libgit2 turns the all-zero id away with a text about its object store;
  // it names no version, and is answered as any id the history lacks.
  if (git_oid_is_zero(&oid)) {
    git_error_set_str(GIT_ERROR_ODB,
                      ("object not found - no match for id (" + std::string(GIT_OID_HEXSZ, '0') + ")").c_str());
    throw_git_error(GIT_ENOTFOUND);
  }
  git_commit* raw_commit = nullptr;
  git_check(git_commit_lookup(&raw_commit, repo.get(), &oid));
  git::Commit commit(raw_commit);
  git_tree* raw_tree = nullptr;
  git_check(git_commit_tree(&raw_tree, commit.get()));
  git::Tree tree(raw_tree);
  git_tree_entry* raw_entry = nullptr;
  if (git_tree_entry_bypath(&raw_entry, tree.get(), path.relative.c_str()) < 0) fail("File not found in this version");
  git::TreeEntry entry(raw_entry);
  git_blob* raw_blob = nullptr;
  git_check(git_blob_lookup(&raw_blob, repo.get(), git_tree_entry_id(entry.get())));
  git::Blob blob(raw_blob);
  const auto* data = static_cast<const char*>(git_blob_rawcontent(blob.get()));
  // The size is passed explicitly because the content may hold zero bytes, and the copy is made
  // before blob frees the buffer.
  return std::string(data, static_cast<std::size_t>(git_blob_rawsize(blob.get())));
}

std::string read_version(const std::string& dir, const std::string& name, const std::string& commit_id) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, false);
  std::string bytes = read_blob_at_commit(resolved, commit_id);
  require_utf8_detailed(bytes);
  return bytes;
}

WriteOutcome restore_version_as_copy(const std::string& dir, const std::string& name, const std::string& commit_id,
                                     const std::string& new_name) {
  const ResolvedPath source = resolve_workspace_path(dir, name, false);
  const ResolvedPath target = resolve_workspace_path(dir, new_name, false);
  // The locks below cover one workspace, so both names must resolve to it.
  if (source.workspace != target.workspace) fail("Files must be in the same workspace");
  WriterLocks locks(target.workspace);
  struct stat st;
  if (::stat(target.full.c_str(), &st) == 0) fail("A file with that name already exists");
  // Read before anything is written, so an unknown version throws without creating the target. The
  // bytes are copied as stored, without the UTF-8 check of read_version.
  const std::string bytes = read_blob_at_commit(source, commit_id);
  // Never replaces: a file that appears between the check and the write wins.
  auto outcome = write_with_revision(target, bytes, WriteKind::create_only);
  if (!outcome) fail("A file with that name already exists");
  return *outcome;
}

}  // namespace mq::storage
