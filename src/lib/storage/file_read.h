#pragma once
// Reading an open file to its end, with an upper bound on what is kept, and
// opening files that must be regular without ever blocking on them.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "lib/storage/unique_fd.h"

namespace mq::storage {

// Reads fd to its end but keeps at most `limit` bytes (it stops there);
// throws the system's text. The descriptor stays open.
std::string read_to_end(int fd, std::size_t limit = static_cast<std::size_t>(-1), std::size_t reserve = 0);

// Opens path for reading without following a final link and without
// blocking (a FIFO or device named like a document must not freeze the
// app), and requires a regular file: "<final name> is not a regular file".
// st receives the file's attributes. None when the file is missing and
// missing_is_none; otherwise throws the system's text.
std::optional<UniqueFd> open_regular_file(const std::filesystem::path& path, struct stat& st, bool missing_is_none);

}  // namespace mq::storage
