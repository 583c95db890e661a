#include "ai_transport/migration.h"

#include "ai_transport/credential.h"

namespace mq::ai {
namespace {

// Stores the key for the destination and then the destination; when the
// file cannot be written the credential entry gets its earlier text back.
void store_key_then_destination(const std::filesystem::path& config_dir, const CredentialStore& store,
                                const Destination& destination, std::string_view key) {
  const std::string previous = store.read(kCredentialEntry);
  write_ai_credential(store, destination, key);
  try {
    write_ai_destination(config_dir, destination);
  } catch (...) {
    try {
      store.write(kCredentialEntry, previous);
    } catch (...) {
      // The write failure is what the caller needs to hear about.
    }
    throw;
  }
}

}  // namespace

bool migrate_legacy_ai_config(const std::filesystem::path& config_dir, const CredentialStore& store,
                              std::string_view provider, std::string_view base_url, std::string_view model,
                              std::optional<std::string_view> legacy_key, const ConfirmDestination& confirm) {
  auto checked = validate_ai_destination(provider, base_url, model);
  const Destination candidate =
      std::holds_alternative<Destination>(checked) ? std::get<Destination>(checked) : Destination{};
  const std::optional<Destination> stored = read_ai_destination(config_dir);
  const std::string_view page_key_text = legacy_key.value_or("");

  if (stored) {
    if (stored->provider == Provider::Disabled || !(*stored == candidate)) return false;
    // The destination moved earlier; only the key may be left.
    const std::string legacy = check_api_key(store.read(kLegacyKeyEntry));
    const auto credential = read_ai_credential(store);
    bool written = false;
    if (!(credential && credential_matches(*credential, *stored))) {
      if (!legacy.empty()) {
        write_ai_credential(store, *stored, legacy);
        written = true;
      } else {
        const std::string page_key = check_api_key(page_key_text);
        if (!page_key.empty()) {
          write_ai_credential(store, *stored, page_key);
          written = true;
        }
      }
    }
    if (!legacy.empty()) {
      store.write(kLegacyKeyEntry, "");
      return true;
    }
    return written;
  }

  if (candidate.provider == Provider::Disabled) {
    write_ai_destination(config_dir, candidate);
    return true;
  }
  const std::string legacy = check_api_key(store.read(kLegacyKeyEntry));
  // A key is bound only to a destination the writer confirmed, even when
  // an earlier version already held one for it.
  if (!confirm(candidate)) {
    write_ai_destination(config_dir, Destination{});
    return false;
  }
  if (!legacy.empty()) {
    store_key_then_destination(config_dir, store, candidate, legacy);
    store.write(kLegacyKeyEntry, "");
    return true;
  }
  const std::string page_key = check_api_key(page_key_text);
  if (!page_key.empty()) {
    store_key_then_destination(config_dir, store, candidate, page_key);
    return true;
  }
  write_ai_destination(config_dir, candidate);
  return true;
}

}  // namespace mq::ai
