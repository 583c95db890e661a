/*
 * Keeps one API key in a credential store as a JSON record and decides whether it belongs to the
 * current destination. Writing copies the provider and origin from the destination, and matching
 * later compares both, so a key stops counting once either differs. The key is stored as passed,
 * without going through check_api_key.
 */
#include "ai_transport/credential.h"

#include <stdexcept>

#include "ai_transport/text.h"
#include "lib/storage/utf8.h"
#include "lib/base/json_writer.h"

namespace mq::ai {

std::string serialize_credential(const Credential& c) {
  std::string out;
  JsonObject o(out);
  o.key("provider").string(provider_name(c.provider));
  o.key("origin").string(c.origin);
  o.key("key").string(c.key);
  o.close();
  return out;
}

// Only the provider name is checked here. An empty key still parses and is turned down later by
// credential_matches.
std::optional<Credential> parse_credential(std::string_view text) {
  static constexpr std::string_view kNames[] = {"provider", "origin", "key"};
  auto fields = read_string_record(text, kNames);
  if (!fields) return std::nullopt;
  const auto provider = provider_from_name((*fields)[0]);
  if (!provider) return std::nullopt;
  return Credential{*provider, std::move((*fields)[1]), std::move((*fields)[2])};
}

std::optional<Credential> read_ai_credential(const CredentialStore& store) {
  const std::string text = store.read(kCredentialEntry);
  if (text.empty()) return std::nullopt;
  return parse_credential(text);
}

void write_ai_credential(const CredentialStore& store, const Destination& destination, std::string_view key) {
  store.write(kCredentialEntry, serialize_credential({destination.provider, destination.origin, std::string(key)}));
}

bool credential_matches(const Credential& c, const Destination& d) {
  return !c.key.empty() && c.provider == d.provider && c.origin == d.origin;
}

bool has_matching_credential(const std::filesystem::path& config_dir, const CredentialStore& store) {
  const auto destination = read_ai_destination(config_dir);
  // Returns before the store is touched, since its calls block and no key can count while AI is
  // off.
  if (!destination || destination->provider == Provider::Disabled) return false;
  const auto credential = read_ai_credential(store);
  return credential && credential_matches(*credential, *destination);
}

bool is_header_safe_key(std::string_view key) {
  // Space (0x20) passes; tab (0x09), DEL (0x7F) and every byte of a non-ASCII character fail.
  for (unsigned char c : key)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string check_api_key(std::string_view key) {
  // Both checks see the trimmed text, so a newline pasted after the key is dropped, not refused.
  // Blank input comes back as an empty string.
  const std::string_view trimmed = storage::trim_unicode_white_space(key);
  if (scalar_count(trimmed) > kApiKeyLimit) throw std::runtime_error("The API key is unexpectedly long.");
  if (!is_header_safe_key(trimmed))
    throw std::runtime_error("The API key may only contain printable ASCII characters.");
  return std::string(trimmed);
}

}  // namespace mq::ai
