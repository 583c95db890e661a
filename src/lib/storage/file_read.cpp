/*
 * Opens regular files for reading and reads descriptors to their end or to a limit, turning system
 * errors into exceptions.
 */
#include "lib/storage/file_read.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "lib/storage/os_error.h"

namespace mq::storage {

std::string read_to_end(int fd, std::size_t limit, std::size_t reserve) {
  std::string bytes;
  bytes.reserve(std::min(reserve, limit));
  char buffer[65536];
  while (bytes.size() < limit) {
    // Asking for no more than the remainder keeps the result from passing limit.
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

std::optional<UniqueFd> open_regular_file(const std::filesystem::path& path, struct stat& st, bool missing_is_none) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) {
    // Saved at once, before another call can change errno.
    const int err = errno;
    if (err == ENOENT && missing_is_none) return std::nullopt;
    throw_os_error(err);
  }
  if (::fstat(fd.get(), &st) != 0) throw_os_error(errno);
  // Checked on the open descriptor, so the answer holds for the file that will be read, whatever
  // the name points to later.
  if (!S_ISREG(st.st_mode)) fail(path.filename().string() + " is not a regular file");
  return fd;
}

}  // namespace mq::storage
