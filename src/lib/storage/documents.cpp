/*
 * Lists, loads and saves the Markdown documents of a writing folder. Every read goes through
 * read_whole, which yields bytes, stamp and read-only flag together, and revisions are computed
 * from stamp and bytes. A save resolves the name, takes the writer locks, reads the file on disk
 * and hands that same reading to write_with_revision, which writes first and records the history
 * commit second. The only state kept between calls is the set of folders already swept of stale
 * temporaries.
 */
#include "lib/storage/documents.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/storage/atomic_write.h"
#include "common/case_mapping.h"
#include "lib/storage/file_read.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/revisions.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/utf8.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

// Mode 0444 is read-only even for root, since 0444 & 0222 is 0; mode 0644 owned by someone else is
// caught by the EACCES test, made with the effective user. Other faccessat errors do not count as
// read-only.
bool is_read_only(const fs::path& path, mode_t mode) {
  // Write bits for nobody, or none for this user: the writer made it read-only.
  return (mode & 0222) == 0 || (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

std::string read_only_refusal(std::string_view relative) {
  return "Cannot save " + std::string(relative) + " because it is read-only";
}

namespace {

// Reads the whole file through one descriptor, so content and attributes
// describe the same file even if the name is replaced meanwhile.
std::optional<CurrentFile> read_whole(const fs::path& path, bool missing_is_none) {
  struct stat st;
  auto fd = open_regular_file(path, st, missing_is_none);
  if (!fd) return std::nullopt;
  CurrentFile result;
  // The size from st is only a reserve hint: reading goes on to end of file, so a file that grew
  // since the open is still read whole.
  result.bytes = read_to_end(fd->get(), static_cast<std::size_t>(-1), static_cast<std::size_t>(st.st_size));
  // Taken after the read so a write that raced the read changes the stamp too.
  if (::fstat(fd->get(), &st) != 0) throw_os_error(errno);
  result.stamp = stamp_of(st);
  result.read_only = is_read_only(path, st.st_mode);
  return result;
}

bool is_dir_entry(int dirfd, const dirent* entry, bool& is_link) {
  unsigned char type = entry->d_type;
  if (type == DT_UNKNOWN) {
    struct stat st;
    if (::fstatat(dirfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      is_link = true;  // unreadable entries are skipped like links
      return false;
    }
    // The caller only tells links and folders from the rest, so anything else may pass as DT_REG.
    type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
  }
  is_link = type == DT_LNK;
  return type == DT_DIR;
}

// Appends names depth first, in the order readdir gives them. prefix is empty or ends in "/", so
// it can be put straight before a name.
void walk_into(const fs::path& folder, const std::string& prefix, int depth, std::vector<std::string>& out) {
  if (depth > kMaxWalkDepth) return;
  const UniqueDir listing(::opendir(folder.c_str()));
  // A folder that cannot be opened is left out rather than failing the whole listing.
  if (!listing) return;
  DIR* dir = listing.get();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool is_link = false;
    const bool is_dir = is_dir_entry(::dirfd(dir), entry, is_link);
    if (is_link) continue;
    const bool utf8 = parsel::is_valid_utf8(name);
    if (is_dir) {
      if (utf8 && (name.front() == '.' || name == "target" || name == "node_modules")) continue;
      // Documents there could be neither saved nor recorded.
      if (is_reserved_by_history(name)) continue;
      walk_into(folder / std::string(name), prefix + std::string(name) + "/", depth + 1, out);
      continue;
    }
    if (utf8 && name.front() == '.') continue;
    if (!has_markdown_extension(name)) continue;
    std::string relative = prefix + std::string(name);
    // The prefix is checked along with the name, so everything below a folder whose name is not
    // UTF-8 is dropped here.
    if (!parsel::is_valid_utf8(relative)) continue;
    out.push_back(std::move(relative));
  }
}

}  // namespace

// Climbs until something exists, then creates in reverse. For "/w/a/b/c.md" with only "/w"
// present, missing holds "/w/a/b", "/w/a", and "/w/a" is made first.
void make_parent_dirs(const fs::path& file) {
  const fs::path parent = file.parent_path();
  std::vector<fs::path> missing;
  for (fs::path p = parent; !p.empty(); p = p.parent_path()) {
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) break;
    missing.push_back(p);
    // The root is its own parent, so without this the climb would never end.
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // EEXIST is accepted because another program may create the folder between the stat and this
    // call.
    if (::mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) throw_os_error(errno);
    // The new folder's entry must survive a power cut with the file in it.
    sync_directory(it->parent_path());
  }
}

// Names stay relative to root even when the walk starts lower: root "/w" and folder "/w/a/b" give
// the prefix "a/b/". The result is not sorted here, and depth is the level at which counting
// towards kMaxWalkDepth starts.
std::vector<std::string> walk_workspace(const fs::path& root, const fs::path& folder, int depth) {
  std::string prefix;
  if (folder != root) {
    prefix = folder.lexically_relative(root).generic_string();
    if (!prefix.empty() && prefix != ".")
      prefix += "/";
    else
      prefix.clear();
  }
  std::vector<std::string> names;
  walk_into(folder, prefix, depth, names);
  return names;
}

void sort_document_names(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  // The key is computed before the pair's constructor moves name away, and only once per name
  // instead of at every comparison.
  for (auto& name : names) keyed.emplace_back(parsel::to_full_lowercase(name), std::move(name));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::move(keyed[i].second);
}

std::vector<std::string> get_files(const std::string& dir) {
  const fs::path root = ensure_workspace_dir(dir);
  // Listing is how a folder is opened: clear what crashed saves left there, once.
  static std::mutex swept_lock;
  static std::set<fs::path> swept;
  bool first = false;
  {
    std::lock_guard<std::mutex> hold(swept_lock);
    // insert reports true only for the first listing of this root in the process. The lock covers
    // just the set, so the sweep itself does not hold up listings of other folders.
    first = swept.insert(root).second;
  }
  if (first) remove_stale_temporaries(root);
  std::vector<std::string> names = walk_workspace(root, root, 0);
  sort_document_names(names);
  return names;
}

// With missing_is_none false a missing file throws, so the optional read here always holds a
// value.
std::string read_file_bytes(const fs::path& path) { return read_whole(path, false)->bytes; }

std::optional<std::string> read_file_if_exists(const fs::path& path) {
  auto result = read_whole(path, true);
  if (!result) return std::nullopt;
  return std::move(result->bytes);
}

std::optional<CurrentFile> read_current_file(const fs::path& path) { return read_whole(path, true); }

std::string load_file(const std::string& dir, const std::string& name) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, true);
  std::string bytes = read_file_bytes(resolved.full);
  if (!parsel::is_valid_utf8(bytes)) fail("stream did not contain valid UTF-8");
  return bytes;
}

LoadedFile load_file_with_revision(const std::string& dir, const std::string& name) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, true);
  CurrentFile read = *read_whole(resolved.full, false);
  // Needs the bytes, so it has to come before they are moved into the result.
  std::string revision = revision_from_stamp(read.stamp, read.bytes);
  require_utf8_detailed(read.bytes);
  return LoadedFile{std::move(read.bytes), std::move(revision)};
}

// Returns none only when create_only finds a file already there; other failures to write throw.
std::optional<WriteOutcome> write_with_revision(const ResolvedPath& path, const std::string& content, WriteKind kind,
                                                const std::optional<CurrentFile>& current) {
  // Editors leave a read-only file alone; a save must not replace it either.
  if (current && current->read_only) fail(read_only_refusal(path.relative));
  make_parent_dirs(path.full);
  FileStamp stamp;
  if (kind == WriteKind::create_only) {
    auto written = write_file_if_absent(path.full, content);
    if (!written) return std::nullopt;
    stamp = *written;
  } else {
    stamp = write_file_atomically(path.full, content);
  }
  WriteOutcome outcome;
  // Built from the stamp the write returned, not from a fresh read, so a change made by another
  // program right afterwards is not mistaken for this save.
  outcome.revision = revision_from_stamp(stamp, content);
  // The document is already on disk at this point, so a history failure becomes a warning; letting
  // it escape would report a finished save as failed.
  try {
    commit_auto_save(path.workspace,
                     {HistoryChange::write(path.relative, content,
                                           current ? std::optional<std::string>(current->bytes) : std::nullopt)},
                     unix_now_secs());
  } catch (const std::exception& e) {
    outcome.historyWarning = e.what();
  }
  return outcome;
}

std::optional<WriteOutcome> write_with_revision(const ResolvedPath& path, const std::string& content, WriteKind kind) {
  return write_with_revision(path, content, kind, read_current_file(path.full));
}

// Compares no revision, so whatever is on disk is replaced. The default kind is replace, which
// never returns none, hence the plain dereference.
WriteOutcome save_file(const std::string& dir, const std::string& name, const std::string& content) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, false);
  WriterLocks locks(resolved.workspace);
  return *write_with_revision(resolved, content);
}

SaveResult save_file_with_revision(const std::string& dir, const std::string& name, const std::string& content,
                                   const std::optional<std::string>& expected_revision, bool force) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, false);
  // Taken before the file is read and held until return, so the revision check, the write and the
  // commit see no other writer that uses these locks.
  WriterLocks locks(resolved.workspace);
  auto revision_of = [](const std::optional<CurrentFile>& file) -> std::optional<std::string> {
    if (!file) return std::nullopt;
    return revision_from_stamp(file->stamp, file->bytes);
  };
  const std::optional<CurrentFile> on_disk = read_current_file(resolved.full);
  const std::optional<std::string> current = revision_of(on_disk);
  // None stands for "no file" on both sides. Expected "r1" against "r2" on disk is a conflict that
  // returns "r2"; expected "r1" against a deleted file is a conflict that returns none; none
  // against none goes on to create.
  if (!force && current != expected_revision) return SaveResult{false, true, current, std::nullopt};

  // Overwriting a version written elsewhere since the editor read it: that
  // version is kept in the history first, as an auto-save of its own that no
  // save amends, so Version History can bring it back.
  // The history stays a side record: when it cannot keep that version the
  // save goes on, and its warning says what was not kept.
  std::optional<std::string> disk_version_warning;
  // A read-only file is passed over because the write below refuses it, and nothing is going to be
  // overwritten.
  if (force && on_disk && !on_disk->read_only && current != expected_revision) {
    try {
      commit_auto_save(resolved.workspace, {HistoryChange::write(resolved.relative, on_disk->bytes)}, unix_now_secs(),
                       BurstRule::end);
    } catch (const std::exception& e) {
      disk_version_warning = std::string(
                                 "The version on disk before this save could not be kept in the version "
                                 "history: ") +
                             e.what();
    }
  }
  // A document the editor believes new is created, never written over one
  // that another program put there in the meantime.
  const WriteKind kind = !current && !force ? WriteKind::create_only : WriteKind::replace;
  // Passing on_disk keeps the read-only check and the earlier text given to the history on the
  // very reading whose revision was compared.
  auto outcome = write_with_revision(resolved, content, kind, on_disk);
  // Another program created the file after the check, so it is read again to report its revision,
  // or none if it has vanished since.
  if (!outcome) return SaveResult{false, true, revision_of(read_current_file(resolved.full)), std::nullopt};
  // A history that failed this save's own commit is named by its warning.
  if (disk_version_warning && !outcome->historyWarning) outcome->historyWarning = std::move(disk_version_warning);
  return SaveResult{true, false, std::move(outcome->revision), std::move(outcome->historyWarning)};
}

// Turns an absolute path into a document name relative to the workspace, or none if it does not
// qualify: "/w/notes/a.md" in "/w" gives "notes/a.md", while "/w/.x/a.md" gives none.
std::optional<std::string> resolve_workspace_file(const std::string& workspace, const std::string& path) {
  if (workspace.empty()) return std::nullopt;
  const fs::path file(path);
  // An embedded NUL would cut the path short in the system calls, which would then examine a
  // different file.
  if (!file.is_absolute() || path.find('\0') != std::string::npos || workspace.find('\0') != std::string::npos)
    return std::nullopt;
  struct stat st;
  // lstat has to look before the path is made canonical, since that resolves a final link and
  // hides it.
  if (::lstat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return std::nullopt;
  if (!file.has_filename() || !has_markdown_extension(file.filename().native())) return std::nullopt;
  fs::path canonical_root, canonical_file;
  try {
    // Both sides are made canonical so that links in parent folders cannot make an outside file
    // look inside, or the reverse.
    canonical_root = canonical_or_throw(workspace);
    canonical_file = canonical_or_throw(file);
  } catch (const StorageError&) {
    return std::nullopt;
  }
  if (!path_is_within(canonical_file, canonical_root)) return std::nullopt;
  const fs::path rest = canonical_file.lexically_relative(canonical_root);
  std::string joined;
  int count = 0;
  for (const fs::path& part : rest) {
    const std::string& text = part.native();
    if (text.empty() || text == "." || text == ".." || text.front() == '.' || !parsel::is_valid_utf8(text))
      return std::nullopt;
    // The count is still 0 at the first part, so no slash leads the name.
    if (count++) joined += "/";
    joined += text;
  }
  if (count == 0) return std::nullopt;
  return joined;
}

}  // namespace mq::storage
