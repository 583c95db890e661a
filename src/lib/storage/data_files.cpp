/*
 * Reads, writes and deletes the workspace's small data files, guarding each change with a revision
 * that the caller got earlier. A probe opens the file and sorts it into absent, too large or
 * readable, and the revision is derived from that result. Changes hold the process-wide mutex and
 * then the folder lock while they compare the current revision with the expected one and act on
 * it. A mismatch is returned as a conflict with the current revision. The functions that take a
 * folder string resolve it first and, for changes, hold the mutation guard.
 */
#include "lib/storage/data_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/json_writer.h"
#include "lib/base/json_writer.h"
#include "update_lock/update_lock.h"
#include "lib/storage/atomic_write.h"
#include "lib/storage/file_read.h"
#include "lib/storage/folder_lock.h"
#include "lib/storage/os_error.h"
#include "lib/storage/paths.h"
#include "lib/storage/revisions.h"
#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

// The descriptor is kept only for an opened file, and meta_revision is filled only for one that is
// too large.
struct Probe {
  enum class Kind { absent, too_large, opened } kind = Kind::absent;
  std::string meta_revision;
  std::optional<UniqueFd> file;
};

// Opens without following a link at the final component: a link is refused
// by name rather than read through.
std::optional<UniqueFd> open_data_file(const fs::path& data_dir, const std::string& name) {
  const fs::path path = data_dir / name;
  // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO, which the
  // probe then refuses by its type.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file) {
    const int err = errno;
    if (err == ENOENT) return std::nullopt;
    if (err == ELOOP) {
      // ELOOP can also come from links among the parent folders, so the entry itself is looked at
      // before it is called a link.
      struct stat st;
      if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) fail(name + " is a symbolic link; it was not opened");
    }
    throw_os_error(err);
  }
  return file;
}

Probe probe_data_file(const fs::path& data_dir, const std::string& name) {
  Probe probe;
  probe.file = open_data_file(data_dir, name);
  if (!probe.file) return probe;
  struct stat st;
  // Asks the descriptor, not the path, so type and size belong to the very file that will be read.
  if (::fstat(probe.file->get(), &st) != 0) throw_os_error(errno);
  if (!S_ISREG(st.st_mode)) fail(name + " is not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > kDataFileLimit) {
    const FileStamp stamp = stamp_of(st);
    probe.kind = Probe::Kind::too_large;
    // An oversized file is not read, so size and modification time stand in for the hash: 2000000
    // bytes at time 5 give "meta:2000000:5". The prefix keeps it apart from a plain content hash.
    probe.meta_revision = "meta:" + std::to_string(stamp.size) + ":" + std::to_string(stamp.mtime_ns);
    probe.file.reset();
    return probe;
  }
  probe.kind = Probe::Kind::opened;
  return probe;
}

// Reads up to one byte past the limit, which is how callers notice a file that grew after the size
// check.
std::string read_data_limited(int fd) { return read_to_end(fd, kDataFileLimit + 1); }

void require_real_data_dir(const fs::path& data_dir) {
  struct stat st;
  // lstat does not follow a link, so a link to a folder is refused as well.
  if (::lstat(data_dir.c_str(), &st) != 0) throw_os_error(errno);
  if (!S_ISDIR(st.st_mode)) fail(".mossquill must be a real directory");
}

void require_data_name(const std::string& name) {
  if (!is_workspace_data_name(name)) fail("Unsupported workspace data file");
}

}  // namespace

// One mutex for all workspaces, made on first use. It is not recursive, so the helpers called
// under it must not lock it again.
std::mutex& workspace_data_lock() {
  static std::mutex lock;
  return lock;
}

// An exact match on two fixed names also keeps path separators out of the name that is joined to
// the folder.
bool is_workspace_data_name(std::string_view name) { return name == "dictionary.json" || name == "compile.json"; }

std::string data_revision(std::string_view bytes) { return sha256_hex(bytes); }

std::optional<std::string> current_data_revision(const fs::path& data_dir, const std::string& name) {
  Probe probe = probe_data_file(data_dir, name);
  if (probe.kind == Probe::Kind::absent) return std::nullopt;
  if (probe.kind == Probe::Kind::too_large) return probe.meta_revision;
  const std::string bytes = read_data_limited(probe.file->get());
  // The hash covers only the bytes read, limit plus one, and the prefix marks it as partial.
  if (bytes.size() > kDataFileLimit) return "grew:" + data_revision(bytes);
  return data_revision(bytes);
}

// Uses the mutex but not the folder lock, and passes false for the folder, where the write passes
// true.
WorkspaceDataRead read_workspace_data_file(const fs::path& workspace, const std::string& name) {
  require_data_name(name);
  std::lock_guard<std::mutex> hold(workspace_data_lock());
  auto data_dir = workspace_data_dir(workspace, false);
  if (!data_dir) return {};
  require_real_data_dir(*data_dir);
  Probe probe = probe_data_file(*data_dir, name);
  if (probe.kind == Probe::Kind::absent) return {};
  if (probe.kind == Probe::Kind::too_large) return {true, std::nullopt, probe.meta_revision, "too_large"};
  std::string bytes = read_data_limited(probe.file->get());
  if (bytes.size() > kDataFileLimit) return {true, std::nullopt, "grew:" + data_revision(bytes), "too_large"};
  std::string revision = data_revision(bytes);
  // The revision is returned even though the content is withheld, so the caller can still replace
  // or delete the file by naming it.
  if (!parsel::is_valid_utf8(bytes)) return {true, std::nullopt, std::move(revision), "not_utf8"};
  return {true, std::move(bytes), std::move(revision), std::nullopt};
}

WorkspaceDataWrite write_workspace_data_file(const fs::path& workspace, const std::string& name,
                                             const std::string& content, const std::optional<std::string>& expected) {
  require_data_name(name);
  std::lock_guard<std::mutex> hold(workspace_data_lock());
  const fs::path data_dir = *workspace_data_dir(workspace, true);
  require_real_data_dir(data_dir);
  if (content.size() > kDataFileLimit) fail("Workspace data exceeds the 1 MiB limit");
  const FolderWriteLock folder_lock(workspace);
  const std::optional<std::string> current = current_data_revision(data_dir, name);
  // Two optionals are compared: none on both sides allows a creation, and none on one side only is
  // a conflict.
  if (current != expected) return {true, current};
  AtomicWriteOptions options;
  options.names_exhausted = "Could not create a temporary file in .mossquill";
  // A file the caller believes absent is created, never written over one
  // that another program made in the meantime.
  options.replace = current.has_value();
  // No stamp means that an entry appeared after the comparison, so the revision is read again to
  // report that file.
  if (!write_atomically_with(data_dir / name, content, options)) return {true, current_data_revision(data_dir, name)};
  // Hashes the content just written, the same value that a later look at these bytes would give.
  return {false, data_revision(content)};
}

WorkspaceDataWrite delete_workspace_data_file(const fs::path& workspace, const std::string& name,
                                              const std::optional<std::string>& expected) {
  require_data_name(name);
  std::lock_guard<std::mutex> hold(workspace_data_lock());
  auto data_dir = workspace_data_dir(workspace, false);
  // Without a folder there is no file either, which conflicts only with a caller who expected one.
  if (!data_dir) return {expected.has_value(), std::nullopt};
  require_real_data_dir(*data_dir);
  const FolderWriteLock folder_lock(workspace);
  const std::optional<std::string> current = current_data_revision(*data_dir, name);
  if (!current) return {expected.has_value(), std::nullopt};
  // An existing file goes only when its revision is named. A missing expectation falls through to
  // the conflict below.
  if (expected && *expected == *current) {
    if (::unlink((*data_dir / name).c_str()) != 0) throw_os_error(errno);
    // Flushes the folder so that the removal itself reaches the disk.
    sync_directory(*data_dir);
    return {false, std::nullopt};
  }
  return {true, current};
}

WorkspaceDataRead read_workspace_data(const std::string& dir, const std::string& name) {
  return read_workspace_data_file(ensure_workspace_dir(dir), name);
}

WorkspaceDataWrite write_workspace_data(const std::string& dir, const std::string& name, const std::string& content,
                                        const std::optional<std::string>& expected) {
  // Taken before the data mutex and the folder lock. Keep this order in new callers, since the
  // opposite one could deadlock.
  mq::MutationGuard guard = mq::acquire_mutation_guard();
  return write_workspace_data_file(ensure_workspace_dir(dir), name, content, expected);
}

WorkspaceDataWrite delete_workspace_data(const std::string& dir, const std::string& name,
                                         const std::optional<std::string>& expected) {
  mq::MutationGuard guard = mq::acquire_mutation_guard();
  return delete_workspace_data_file(ensure_workspace_dir(dir), name, expected);
}

// Writes all four keys in each case, so the reply has the same shape for absent, refused and
// readable files.
std::string to_json(const WorkspaceDataRead& read) {
  std::string out;
  mq::JsonObject object(out);
  object.key("present").boolean(read.present);
  object.key("content").optional_string(read.content);
  object.key("revision").optional_string(read.revision);
  object.key("problem").optional_string(read.problem);
  object.close();
  return out;
}

std::string to_json(const WorkspaceDataWrite& write) {
  std::string out;
  mq::JsonObject object(out);
  // On a conflict the revision describes the file on disk; after a write it is the new one.
  object.key("conflict").boolean(write.conflict);
  object.key("revision").optional_string(write.revision);
  object.close();
  return out;
}

}  // namespace mq::storage
