#pragma once
// Reading an open file to its end, with an upper bound on what is kept.
#include <cstddef>
#include <string>

namespace mq::storage {

// Reads fd to its end but keeps at most `limit` bytes (it stops there);
// throws the system's text. The descriptor stays open.
std::string read_to_end(int fd, std::size_t limit = static_cast<std::size_t>(-1), std::size_t reserve = 0);

}  // namespace mq::storage
