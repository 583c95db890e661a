// The credential store on the Secret Service through libsecret. Items carry
// the attributes "service" and "entry"; `secret-tool lookup service S entry E`
// finds them.
#include <libsecret/secret.h>

#include <stdexcept>

#include "ai_transport/credential_store.h"

namespace mq::ai {
namespace {

// The schema is a function-local static, so the pointer stays valid for the life of the process
// and the lookup, clear and store calls share one definition. The entry with the null name ends
// the attribute list.
const SecretSchema* schema() {
  static const SecretSchema s = {"com.mossquill.app.Credential",
                                 // Entries are found by service and entry alone, whoever stored them.
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {
                                     {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                     {"entry", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                 },
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// Copies the message out before freeing the error, because the text belongs to the GError. A null
// error is allowed and gives the fallback text.
[[noreturn]] void fail(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  throw std::runtime_error(text);
}

// A missing entry comes back as an empty string, not as a failure, so callers test for emptiness.
std::string read_entry(const std::string& service, std::string_view entry) {
  GError* error = nullptr;
  const std::string name(entry);
  gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "service", service.c_str(), "entry",
                                              name.c_str(), nullptr);
  // Lookup returns null both for a failure and for no match, so the error has to be tested before
  // the null secret.
  if (error) fail(error, "The credential store could not be read.");
  if (!secret) return {};
  std::string value(secret);
  secret_password_free(secret);  // wipes the copy libsecret held
  return value;
}

// An empty value means delete, which mirrors reading: a deleted entry reads back as empty.
void write_entry(const std::string& service, std::string_view entry, std::string_view value) {
  GError* error = nullptr;
  const std::string name(entry);
  if (value.empty()) {
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "entry", name.c_str(), nullptr);
    // Only a set error counts as failure here; deleting an entry that does not exist passes
    // quietly.
    if (error) fail(error, "The credential store could not delete the entry.");
    return;
  }
  // The label is for display in keyring tools; lookups go by the two attributes. Storing with the
  // same attributes replaces the earlier item.
  const std::string label = service + " " + name;
  const std::string secret(value);
  const gboolean stored =
      secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
                                 "service", service.c_str(), "entry", name.c_str(), nullptr);
  if (error || !stored) fail(error, "The credential store could not save the entry.");
}

}  // namespace

// One identifier is mapped to a different service name and any other is used unchanged. Changing
// the mapping would make entries already stored under the old name unfindable.
std::string credential_service_name(std::string_view app_identifier) {
  if (app_identifier == "com.mossquill.desktop") return "com.mossquill.app";
  return std::string(app_identifier);
}

CredentialStore os_credential_store(std::string_view app_identifier) {
  const std::string service = credential_service_name(app_identifier);
  // Both lambdas hold their own copy of the service name, so the store may outlive the string
  // behind app_identifier.
  return CredentialStore{
      [service](std::string_view entry) { return read_entry(service, entry); },
      [service](std::string_view entry, std::string_view value) { write_entry(service, entry, value); },
  };
}

}  // namespace mq::ai
