#pragma once
// Changing the AI settings: the destination (asking the writer before text
// may go to a new server) and the key bound to it.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ai_transport/credential_store.h"
#include "ai_transport/destination.h"

namespace mq {
struct ShellOps;
}

namespace mq::ai {

// Given the new destination, true when the writer chose "Use This Server".
using ConfirmDestination = std::function<bool(const Destination&)>;

// True when stored or already the same; false when the writer declined.
// Throws the validation message or the file's error text.
bool apply_ai_destination(const std::filesystem::path& config_dir, std::string_view provider, std::string_view base_url,
                          std::string_view model, const ConfirmDestination& confirm);

// Binds the key to the stored destination; an empty key deletes it. Throws.
void store_api_key(const std::filesystem::path& config_dir, const CredentialStore& store, std::string_view key);

std::string destination_confirmation_text(const Destination& destination);

// Shows the "Confirm AI destination" box through the shell and waits for
// the answer. One box at a time: a second caller waits for the first.
bool confirm_ai_destination(const ShellOps& shell, const Destination& destination);

}  // namespace mq::ai
