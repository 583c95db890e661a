/*
 * Moves files between their workspace paths and per-item folders in the trash, and from one
 * workspace path to another. An item is a folder named by its id, with metadata.json for the
 * record and content.md for the file itself. Deleting, renaming and restoring share one sequence:
 * hold the writer locks, move without replacing, commit to history, and move back if the commit
 * throws. Listing takes no locks and relies on the same metadata reader as restoring, so an item
 * that is half made or damaged is passed over.
 */
#include "lib/storage/trash.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/storage/atomic_write.h"
#include "lib/storage/documents.h"
#include "lib/storage/history.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/unique_fd.h"
#include "lib/storage/writer_locks.h"

namespace mq::storage {

namespace {

// Second half of an item id, which keeps two deletions apart when they read the same nanosecond.
// It restarts at 0 with the process, so the time in front separates one run from another.
std::atomic<std::uint64_t> g_item_counter{0};

// Drops filesystem errors because callers are either about to report a more important failure or
// have already finished a restore.
void remove_tree_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// Moves a file to a name that must not exist; throws the system's text.
void move_no_replace(const fs::path& from, const fs::path& to) {
  if (!rename_no_replace(from, to)) throw_os_error(EEXIST);
}

std::string type_name(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::string: return "string \"" + v.get<std::string>() + "\"";
    case nlohmann::json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

std::string string_value(const nlohmann::json& v) {
  if (!v.is_string()) fail("invalid type: " + type_name(v) + ", expected a string");
  return v.get<std::string>();
}

// The parser stores non-negative integers as unsigned, so -5 gets "invalid value", while 1.5 or
// "7" gets "invalid type".
std::uint64_t u64_value(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer()) fail("invalid value: " + type_name(v) + ", expected u64");
  fail("invalid type: " + type_name(v) + ", expected u64");
}

}  // namespace

// Hex digits and hyphens leave no room for a dot or slash, so an accepted id is a single name
// below the trash folder. Ids from delete_file fit the limit: at most 20 digits, a hyphen and 20
// more digits.
bool is_valid_trash_id(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
  });
}

// With create false the returned path may not exist, so callers must test it. lstat is used so
// that a symbolic link named "trash" is refused and not followed.
fs::path trash_dir(const fs::path& workspace, bool create) {
  auto data = workspace_data_dir(workspace, create);
  if (!data) return workspace / ".mossquill" / "trash";
  fs::path trash = *data / "trash";
  struct stat st;
  if (::lstat(trash.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return trash;
    fail("Recently Deleted must be a real directory");
  }
  const int err = errno;
  if (err != ENOENT) throw_os_error(err);
  if (create && ::mkdir(trash.c_str(), 0777) != 0) throw_os_error(errno);
  return trash;
}

// Accepts an object with the three named fields, or an array of exactly three values in the order
// id, originalName, deletedAt. Other object keys are ignored.
DeletedFile parse_deleted_metadata(std::string_view text) {
  std::set<std::string> seen;
  std::string duplicate;
  nlohmann::json value;
  try {
    // The finished object holds one value per key, so a repeat can only be noticed while parsing.
    // Depth 1 restricts the check to keys of the outermost object.
    value = nlohmann::json::parse(text, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
      if (depth == 1 && event == nlohmann::json::parse_event_t::key && duplicate.empty()) {
        const std::string key = parsed.get<std::string>();
        if (!seen.insert(key).second) duplicate = key;
      }
      return true;
    });
  } catch (const nlohmann::json::exception& e) {
    fail(e.what());
  }
  if (!duplicate.empty() && (duplicate == "id" || duplicate == "originalName" || duplicate == "deletedAt"))
    fail("duplicate field `" + duplicate + "`");
  DeletedFile record;
  if (value.is_array()) {
    if (value.size() != 3)
      fail("invalid length " + std::to_string(value.size()) + ", expected struct DeletedFile with 3 elements");
    record.id = string_value(value[0]);
    record.originalName = string_value(value[1]);
    record.deletedAt = u64_value(value[2]);
    return record;
  }
  if (!value.is_object()) fail("invalid type: " + type_name(value) + ", expected struct DeletedFile");
  // Checked first because operator[] on a missing key would insert null, and the error would then
  // speak of a wrong type.
  for (const char* key : {"id", "originalName", "deletedAt"})
    if (!value.contains(key)) fail(std::string("missing field `") + key + "`");
  record.id = string_value(value["id"]);
  record.originalName = string_value(value["originalName"]);
  record.deletedAt = u64_value(value["deletedAt"]);
  return record;
}

DeletedFile read_deleted_metadata(const fs::path& item_folder) {
  const fs::path path = item_folder / "metadata.json";
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) throw_os_error(errno);
  // A file of exactly 65536 bytes still passes; the size is checked before anything is read into
  // memory.
  if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode) || st.st_size > 65536) fail("Invalid Recently Deleted metadata");
  const std::string text = read_file_bytes(path);
  DeletedFile record = parse_deleted_metadata(text);
  if (!is_valid_trash_id(record.id)) fail("Invalid Recently Deleted item");
  // Items deleted under a name the path rule now refuses ("sub/./s.md")
  // stay listed and restorable under the name they had on disk.
  if (!has_only_plain_components(record.originalName)) {
    if (auto parts = split_relative_path(record.originalName)) {
      std::string plain;
      // The slash goes before each part but the first, so "sub" and "s.md" become "sub/s.md".
      for (const std::string& part : *parts) plain += (plain.empty() ? "" : "/") + part;
      record.originalName = std::move(plain);
    }
  }
  // Runs after the rewrite so that it judges the name that is actually returned.
  ensure_markdown_path(record.originalName);
  return record;
}

// Metadata is written before the content moves in, so a deletion that stops halfway leaves an item
// without content.md, which list_deleted_files skips.
void delete_file(const std::string& dir, const std::string& name) {
  const ResolvedPath resolved = resolve_workspace_path(dir, name, true);
  WriterLocks locks(resolved.workspace);
  const fs::path trash = trash_dir(resolved.workspace, true);
  const unsigned long long now_ns = unix_now_nanos();
  const std::uint64_t now_secs = now_ns / 1000000000ull;
  // At 1700000000123456789 ns the first id is "1700000000123456789-0" and deletedAt is 1700000000.
  const std::string id = std::to_string(now_ns) + "-" + std::to_string(g_item_counter.fetch_add(1));
  const fs::path item = trash / id;
  // mkdir fails on an existing name, so an earlier item's folder is never reused.
  if (::mkdir(item.c_str(), 0777) != 0) throw_os_error(errno);
  try {
    write_file_atomically(item / "metadata.json", mq::to_json(DeletedFile{id, name, now_secs}));
  } catch (...) {
    ::rmdir(item.c_str());
    throw;
  }
  const fs::path content = item / "content.md";
  try {
    move_no_replace(resolved.full, content);
  } catch (...) {
    // The move failed, so the folder holds no content and can go.
    remove_tree_quietly(item);
    throw;
  }
  try {
    commit_auto_save(resolved.workspace, {HistoryChange::remove(resolved.relative)}, unix_now_secs());
  } catch (const std::exception& commit_error) {
    try {
      // The content must leave the item before the folder is removed, or the only copy would go
      // with it. If this move fails, the item stays in the trash with its metadata.
      move_no_replace(content, resolved.full);
    } catch (const std::exception& undo_error) {
      fail(std::string("Version history failed after delete, and rollback failed: ") + commit_error.what() + "; " +
           undo_error.what());
    }
    remove_tree_quietly(item);
    sync_directory(resolved.full.parent_path());
    fail(std::string("Delete cancelled because version history failed: ") + commit_error.what());
  }
  sync_directory(item);
  sync_directory(trash);
  sync_directory(resolved.full.parent_path());
}

void rename_file(const std::string& dir, const std::string& old_name, const std::string& new_name) {
  const ResolvedPath from = resolve_workspace_path(dir, old_name, true);
  const ResolvedPath to = resolve_workspace_path(dir, new_name, false);
  if (from.workspace != to.workspace) fail("Files must be in the same workspace");
  struct stat st;
  // An early answer before locks or folders are touched. A file can still appear afterwards, so
  // the no-replace rename below has the final say.
  if (::stat(to.full.c_str(), &st) == 0) fail("A file with that name already exists");
  WriterLocks locks(from.workspace);
  // Read before the move because the commit needs the contents, and a read failure here leaves the
  // file where it was.
  const std::string bytes = read_file_bytes(from.full);
  make_parent_dirs(to.full);
  if (!rename_no_replace(from.full, to.full)) fail("A file with that name already exists");
  try {
    // History sees a rename as two changes in one commit: a.md to b.md removes a.md and writes
    // b.md.
    commit_auto_save(from.workspace, {HistoryChange::remove(from.relative), HistoryChange::write(to.relative, bytes)},
                     unix_now_secs());
  } catch (const std::exception& commit_error) {
    try {
      // Undoing does not replace either: if the old name has been taken meanwhile, the file stays
      // under the new one and both errors are reported.
      move_no_replace(to.full, from.full);
    } catch (const std::exception& undo_error) {
      fail(std::string("Version history failed after rename, and rollback failed: ") + commit_error.what() + "; " +
           undo_error.what());
    }
    sync_directory(from.full.parent_path());
    sync_directory(to.full.parent_path());
    fail(std::string("Rename cancelled because version history failed: ") + commit_error.what());
  }
  sync_directory(from.full.parent_path());
  sync_directory(to.full.parent_path());
}

// A bad item is skipped so that it cannot hide the others, and a trash folder that cannot be found
// gives an empty list.
std::vector<DeletedFile> list_deleted_files(const std::string& dir) {
  const fs::path workspace = ensure_workspace_dir(dir);
  const fs::path trash = trash_dir(workspace, false);
  struct stat st;
  if (::stat(trash.c_str(), &st) != 0) return {};
  const UniqueDir listing(::opendir(trash.c_str()));
  if (!listing) throw_os_error(errno);
  std::vector<DeletedFile> items;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string name(entry->d_name);
    if (name == "." || name == "..") continue;
    const fs::path item = trash / name;
    struct stat item_st;
    if (::lstat(item.c_str(), &item_st) != 0 || !S_ISDIR(item_st.st_mode)) continue;
    DeletedFile record;
    try {
      record = read_deleted_metadata(item);
    } catch (const std::exception&) {
      continue;
    }
    // restore_deleted_file uses the id as the folder name, so a record that disagrees with its
    // folder could not be restored.
    if (record.id != name) continue;
    struct stat content_st;
    if (::lstat((item / "content.md").c_str(), &content_st) != 0 || S_ISDIR(content_st.st_mode) ||
        S_ISLNK(content_st.st_mode))
      continue;
    items.push_back(std::move(record));
  }
  // Newest first. Within the same second the larger id text wins, which makes the order
  // independent of how the folder is read.
  std::sort(items.begin(), items.end(), [](const DeletedFile& a, const DeletedFile& b) {
    if (a.deletedAt != b.deletedAt) return a.deletedAt > b.deletedAt;
    return a.id > b.id;
  });
  return items;
}

void restore_deleted_file(const std::string& dir, const std::string& id) {
  const fs::path workspace = ensure_workspace_dir(dir);
  WriterLocks locks(workspace);
  // Must come before the id is joined to the path: "../x" is refused here for its dots and slash.
  if (!is_valid_trash_id(id)) fail("Invalid Recently Deleted item");
  const fs::path item = trash_dir(workspace, false) / id;
  struct stat st;
  if (::lstat(item.c_str(), &st) != 0) throw_os_error(errno);
  if (!S_ISDIR(st.st_mode)) fail("Recently Deleted item must be a real directory");
  const DeletedFile record = read_deleted_metadata(item);
  if (record.id != id) fail("Recently Deleted metadata does not match its item");
  const ResolvedPath target = resolve_workspace_path(dir, record.originalName, false);
  const std::string exists_message =
      "Cannot restore " + record.originalName + " because a file with that name already exists";
  if (::stat(target.full.c_str(), &st) == 0) fail(exists_message);
  const fs::path content = item / "content.md";
  if (::lstat(content.c_str(), &st) != 0) throw_os_error(errno);
  if (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) fail("Recently Deleted content must be a real file");
  const std::string bytes = read_file_bytes(content);
  make_parent_dirs(target.full);
  if (!rename_no_replace(content, target.full)) fail(exists_message);
  try {
    commit_auto_save(target.workspace, {HistoryChange::write(target.relative, bytes)}, unix_now_secs());
  } catch (const std::exception& commit_error) {
    try {
      // Puts the content back beside its untouched metadata, so the item can be listed and
      // restored again.
      move_no_replace(target.full, content);
    } catch (const std::exception& undo_error) {
      fail(std::string("Version history failed after restore, and rollback failed: ") + commit_error.what() + "; " +
           undo_error.what());
    }
    sync_directory(item);
    fail(std::string("Restore cancelled because version history failed: ") + commit_error.what());
  }
  sync_directory(target.full.parent_path());
  // Last, once the commit has succeeded. If removal fails, what remains has no content.md and is
  // not listed.
  remove_tree_quietly(item);
}

}  // namespace mq::storage
