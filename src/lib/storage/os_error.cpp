#include "lib/storage/os_error.h"

#include <cstring>

namespace mq::storage {

std::string os_error_text(int err) {
  char buffer[256];
  // GNU strerror_r returns the message pointer, which may not be buffer.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return std::string(text) + " (os error " + std::to_string(err) + ")";
}

void throw_os_error(int err) { throw StorageError(os_error_text(err)); }

}  // namespace mq::storage
