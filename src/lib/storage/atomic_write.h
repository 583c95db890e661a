#pragma once
// Whole-file writes through a temporary file in the target's folder, so a
// crash or a failed write never leaves a half-written document.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

unsigned long long unix_now_nanos();

// Removes the temporaries of processes that no longer run (left by a crash
// mid-save) in root and the folders below it; returns how many.
std::size_t remove_stale_temporaries(const std::filesystem::path& root);

}  // namespace mq::storage
