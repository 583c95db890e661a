#pragma once
// Where the API key is kept: a table of two operations over named entries of
// the system's credential store. `os_credential_store` is the Secret Service
// (libsecret); tests use their own table.
//
//   read(entry)         the stored text; empty when there is no such entry
//   write(entry, text)  replaces the entry; the empty text deletes it, and
//                       deleting a missing entry succeeds
// Both throw the store's own error text. They block: call them from the
// blocking pool.

#include <functional>
#include <string>
#include <string_view>

namespace mq::ai {

struct CredentialStore {
  std::function<std::string(std::string_view entry)> read;
  std::function<void(std::string_view entry, std::string_view value)> write;
};

// "com.mossquill.desktop" keeps its entries under "com.mossquill.app"; any
// other identifier is its own service name.
std::string credential_service_name(std::string_view app_identifier);

// The Secret Service, entries found by the attributes service and entry.
CredentialStore os_credential_store(std::string_view app_identifier);

}  // namespace mq::ai
