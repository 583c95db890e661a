/*
 * Reads a descriptor in chunks of up to 64 KiB until end of file or the limit, retrying
 * interrupted reads.
 */
#include "storage/file_read.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#include "storage/os_error.h"

namespace mq::storage {

std::string read_to_end(int fd, std::size_t limit, std::size_t reserve) {
    std::string bytes;
    bytes.reserve(std::min(reserve, limit));
    char buffer[65536];
    while (bytes.size() < limit) {
        // Does not ask past the limit: with a limit of 100000 and 65536 bytes kept, the next read
        // wants 34464.
        const std::size_t want = std::min(sizeof buffer, limit - bytes.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw_os_error(errno);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace mq::storage
