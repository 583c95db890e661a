#pragma once
// Whole-file writes through a temporary file in the target's folder, so a
// crash or a failed write never leaves a half-written document.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "lib/storage/revisions.h"

namespace mq::storage {

// Replaces target (keeping its permission bits) and returns the attributes
// of the written file, read from its descriptor before the rename so the new
// revision never depends on a second look at the path.
FileStamp write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// The same, but never replaces an existing entry: none when one appeared.
std::optional<FileStamp> write_file_if_absent(const std::filesystem::path& target, std::string_view bytes);

// Renames without ever replacing the destination; false when it exists.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

// Writes all of bytes at fd's offset, again after interruptions; false with
// err set on failure.
bool write_all(int fd, std::string_view bytes, int& err);

// Flushes a folder's entries (after a rename into or out of it); best effort.
void sync_directory(const std::filesystem::path& dir);

// The temporary name ".~" + name + "." + pid + "." + nanoseconds + "." + attempt,
// with the first 16 hex digits of the name's SHA-256 for the name when the
// whole would not fit in a folder entry (255 bytes).
std::string temporary_name(std::string_view target_name, long pid, unsigned long long now_ns, int attempt);
// The process id in a temporary name of that shape; none for other names.
std::optional<long> temporary_owner(std::string_view entry_name);

// Shared by the document writer and the data-file writer, which differ in
// the message for ten taken names.
struct AtomicWriteOptions {
  bool replace = true;
  const char* names_exhausted = "Could not allocate a temporary save file";
  unsigned long long now_ns = 0;  // the time in the temporary name; 0: the clock's
  bool flush = true;              // off: the caller flushes the file system itself before relying on it
};
std::optional<FileStamp> write_atomically_with(const std::filesystem::path& target, std::string_view bytes,
                                               const AtomicWriteOptions& options);

// A written temporary waiting to replace its target.
struct StagedFile {
  std::filesystem::path target;
  std::filesystem::path temp;
  FileStamp stamp;
  dev_t device = 0;
};

// While one is alive on a thread, the documents that StagedWrites replaces
// there are freed by the file system on the runtime's blocking pool,
// meanwhile. When it goes away it closes itself what no pool thread has
// taken and waits for the closes under way: a pool that never gets to its
// jobs (full, or in a forked child, where no pool thread lives on) makes the
// closes run here, never hang.
class DeferredCloses {
 public:
  DeferredCloses();
  DeferredCloses(const DeferredCloses&) = delete;
  DeferredCloses& operator=(const DeferredCloses&) = delete;
  ~DeferredCloses();

  void add(int fd);
  static DeferredCloses* active();  // this thread's, or none

 private:
  struct Queue;
  DeferredCloses* outer_;
  std::shared_ptr<Queue> queue_;  // shared with the pool's jobs, which may start after this is gone
};

// Many whole-file writes with the atomic-write promise but one flush to disk
// for all of them: stage them all (temporaries beside their targets, with
// the targets' permission bits; a failure leaves every target as it was),
// flush once, place them in order, then flush their folders once each.
// Temporaries that were not placed are removed when this goes away.
class StagedWrites {
 public:
  StagedWrites() = default;
  StagedWrites(const StagedWrites&) = delete;
  StagedWrites& operator=(const StagedWrites&) = delete;
  ~StagedWrites();

  // Once, for all the writes: the lowest index whose temporary could not be
  // written and the reason, or none.
  std::optional<std::pair<std::size_t, std::string>> stage(const std::vector<const std::filesystem::path*>& targets,
                                                           const std::vector<std::string_view>& bytes);
  // The index of the staged file that could not be flushed and the reason,
  // or none when every temporary is on disk.
  std::optional<std::pair<std::size_t, std::string>> flush();
  // Renames staged file i (the next one in order) over its target; throws the
  // rename's failure text, the target as it was.
  FileStamp place(std::size_t i);
  // Staged file i's attributes, which the rename keeps.
  const FileStamp& stamp(std::size_t i) const { return files_[i]->stamp; }
  // Flushes the folders of the placed files (their file system once when it
  // holds several); best effort, as after any rename.
  void sync_folders();

 private:
  std::vector<std::optional<StagedFile>> files_;
  std::vector<std::pair<std::filesystem::path, dev_t>> folders_;
  std::size_t placed_ = 0;
};

unsigned long long unix_now_nanos();

// Removes the temporaries of processes that no longer run (left by a crash
// mid-save) in root and the folders below it; returns how many.
std::size_t remove_stale_temporaries(const std::filesystem::path& root);

}  // namespace mq::storage
