#pragma once
// Moves an older AI configuration (the page's record and the bare key in the
// "ai-api-key" entry) into the destination file and the bound credential.

#include <filesystem>
#include <optional>
#include <string_view>

#include "ai_transport/credential_store.h"
#include "ai_transport/settings.h"

namespace mq::ai {

// True when the current stores now hold what was migrated (or a disabled
// destination was recorded); false when nothing was migrated. Throws.
bool migrate_legacy_ai_config(const std::filesystem::path& config_dir, const CredentialStore& store,
                              std::string_view provider, std::string_view base_url, std::string_view model,
                              std::optional<std::string_view> legacy_key, const ConfirmDestination& confirm);

}  // namespace mq::ai
