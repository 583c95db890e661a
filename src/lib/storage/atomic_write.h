#pragma once
// Whole-file writes through a temporary file in the target's folder, so a
// crash or a failed write never leaves a half-written document.
#include <filesystem>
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

// Many whole-file writes with the atomic-write promise but one flush to disk
// for all of them: stage each (a temporary beside its target, with the
// target's permission bits; a failure leaves the target as it was), flush
// once, place them in order, then flush their folders once each. Temporaries
// that were not placed are removed when this goes away.
class StagedWrites {
 public:
  StagedWrites() = default;
  StagedWrites(const StagedWrites&) = delete;
  StagedWrites& operator=(const StagedWrites&) = delete;
  ~StagedWrites();

  // Throws the write's failure text.
  void stage(const std::filesystem::path& target, std::string_view bytes);
  // The index of the staged file that could not be flushed and the reason,
  // or none when every temporary is on disk.
  std::optional<std::pair<std::size_t, std::string>> flush();
  // Renames staged file i (the next one in order) over its target; throws the
  // rename's failure text, the target as it was.
  FileStamp place(std::size_t i);
  // Flushes the folders of the placed files; best effort, as after any rename.
  void sync_folders();
  std::size_t size() const { return files_.size(); }

 private:
  std::vector<StagedFile> files_;
  std::vector<std::filesystem::path> folders_;
  std::size_t committed_ = 0;
};

unsigned long long unix_now_nanos();

// Removes the temporaries of processes that no longer run (left by a crash
// mid-save) in root and the folders below it; returns how many.
std::size_t remove_stale_temporaries(const std::filesystem::path& root);

}  // namespace mq::storage
