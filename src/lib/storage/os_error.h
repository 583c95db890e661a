#pragma once
// The one error shape of the storage layer: an operation that fails throws
// StorageError carrying the sentence the page shows unchanged.
#include <stdexcept>
#include <string>

namespace mq::storage {

struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The system's text for an errno value followed by " (os error N)".
std::string os_error_text(int err);

[[noreturn]] void throw_os_error(int err);
[[noreturn]] inline void fail(const std::string& message) { throw StorageError(message); }

}  // namespace mq::storage
