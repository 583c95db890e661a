#pragma once
// The stored API key with the provider and origin it was saved for. It is
// sent, and reported as present, only while the destination has that same
// provider and origin.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ai_transport/credential_store.h"
#include "ai_transport/destination.h"

namespace mq::ai {

inline constexpr const char* kCredentialEntry = "ai-credentials";
inline constexpr const char* kLegacyKeyEntry = "ai-api-key";
inline constexpr std::size_t kApiKeyLimit = 4096;

struct Credential {
  Provider provider = Provider::Disabled;
  std::string origin;
  std::string key;
};

// {"provider":"...","origin":"...","key":"..."}; none for a damaged text.
std::string serialize_credential(const Credential& credential);
std::optional<Credential> parse_credential(std::string_view text);

// Throws the store's error text; an empty or damaged entry is no credential.
std::optional<Credential> read_ai_credential(const CredentialStore& store);
void write_ai_credential(const CredentialStore& store, const Destination& destination, std::string_view key);

// True when the credential has a key and the destination's provider and origin.
bool credential_matches(const Credential& credential, const Destination& destination);
// The same rule over the stored destination and credential. Throws.
bool has_matching_credential(const std::filesystem::path& config_dir, const CredentialStore& store);

// The trimmed key; throws "The API key is unexpectedly long." past 4096
// characters and refuses characters outside printable ASCII, which a
// request header cannot carry safely.
std::string check_api_key(std::string_view key);
bool is_header_safe_key(std::string_view key);

}  // namespace mq::ai
