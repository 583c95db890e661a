#pragma once
// FileRevision: SHA-256 over a tag, the file's size and last-write time and
// its content, so a save can tell whether the file changed behind its back.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "lib/base/sha256.h"

namespace mq::storage {

// What the revision takes from the file's attributes.
struct FileStamp {
  std::uint64_t size = 0;
  std::uint64_t mtime_ns = 0;  // nanoseconds since 1970, 0 before it
};

FileStamp stamp_of(const struct stat& st);
std::string revision_from_stamp(const FileStamp& stamp, std::string_view content);
// Reads the attributes of path (links followed); throws the system's text.
std::string file_revision(const std::filesystem::path& path, std::string_view content);

}  // namespace mq::storage
