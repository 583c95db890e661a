/*
 * Changes the stored AI destination and the key bound to it, asking the writer before text may go
 * somewhere new. A proposed destination is validated, compared with the stored one, confirmed if
 * provider or address differ, and only then written. Saving a key reads the stored destination
 * first, because the credential is written together with it. The confirmation box builds its text
 * from the same destination that will be stored.
 */
#include "ai_transport/settings.h"

#include <mutex>
#include <stdexcept>

#include "ai_transport/credential.h"
#include "ai_transport/url.h"
#include "lib/base/shell_ops.h"

namespace mq::ai {
namespace {

const char* provider_label(Provider provider) {
  switch (provider) {
    case Provider::Disabled: return "no provider";
    case Provider::Anthropic: return "Anthropic";
    case Provider::Openai: return "OpenAI";
    case Provider::Ollama: return "Ollama";
    case Provider::Gemini: return "Google Gemini";
    case Provider::Custom: return "a custom endpoint";
  }
  return "no provider";
}

// Supplies a hint for the confirmation text from the port number alone; nothing checks which
// server is really listening. Null means no hint.
const char* usual_server_on(std::uint16_t port) {
  switch (port) {
    case 11434: return "Ollama";
    case 1234: return "LM Studio";
    case 8675: return "oMLX";
    case 8080: return "llama.cpp";
    default: return nullptr;
  }
}

// A change of model alone needs no question, since the text still goes to the same address.
// Switching AI off needs none either, while the first destination ever stored does.
bool needs_confirmation(const std::optional<Destination>& current, const Destination& next) {
  if (next.provider == Provider::Disabled) return false;
  if (!current) return true;
  return current->provider != next.provider || current->origin != next.origin || current->base_path != next.base_path;
}

}  // namespace

bool apply_ai_destination(const std::filesystem::path& config_dir, std::string_view provider, std::string_view base_url,
                          std::string_view model, const ConfirmDestination& confirm) {
  auto checked = validate_ai_destination(provider, base_url, model);
  if (auto* message = std::get_if<std::string>(&checked)) throw std::runtime_error(*message);
  const Destination next = std::get<Destination>(std::move(checked));
  const std::optional<Destination> current = read_ai_destination(config_dir);
  // An identical destination returns before the question and the write, so saving unchanged
  // settings neither prompts nor touches the file.
  if (current && *current == next) return true;
  // The order matters: confirm runs only when needed, and a refusal returns before the write,
  // leaving the earlier destination in force.
  if (needs_confirmation(current, next) && !confirm(next)) return false;
  write_ai_destination(config_dir, next);
  return true;
}

void store_api_key(const std::filesystem::path& config_dir, const CredentialStore& store, std::string_view key) {
  const std::string trimmed = check_api_key(key);
  // Deletion comes before the destination check, so a key can be removed even when no provider is
  // chosen.
  if (trimmed.empty()) {
    store.write(kCredentialEntry, "");
    return;
  }
  const auto destination = read_ai_destination(config_dir);
  if (!destination || destination->provider == Provider::Disabled)
    throw std::runtime_error("Choose an AI provider and endpoint before saving a key.");
  write_ai_credential(store, *destination, trimmed);
}

std::string destination_confirmation_text(const Destination& d) {
  const auto url = parse_url(d.origin);
  std::string host = url && url->host ? *url->host : std::string();
  std::uint16_t port = 0;
  // Takes the explicit port, else the scheme's default, else 0, so the box shows host and port
  // even when the origin names no port.
  if (url) port = url->port ? *url->port : default_port(url->scheme).value_or(0);
  const std::string location = host + ":" + std::to_string(port);
  const std::string address = d.provider == Provider::Disabled ? std::string() : d.origin + d.base_path;
  const std::string label = provider_label(d.provider);
  if (is_local_destination(d)) {
    std::string suffix;
    // For a local server on port 11434 this adds " (the usual port for Ollama)"; an unlisted port
    // adds nothing.
    if (const char* server = usual_server_on(port)) suffix = std::string(" (the usual port for ") + server + ")";
    return "Send AI requests to the server on this computer at " + location + suffix + "?\n\n" +
           "mossquill will send the text you choose for AI features to " + label + " at " + address + ".";
  }
  return "Send AI requests to " + location + "?\n\n" +
         "mossquill will send the text you choose for AI features, and the API key you save for this endpoint, "
         "to " +
         label + " at " + address + ". Confirm only a server you trust.";
}

bool confirm_ai_destination(const ShellOps& shell, const Destination& destination) {
  // Two boxes at once would let an answer meant for one server go to the other.
  static std::mutex one_box_at_a_time;
  std::lock_guard lock(one_box_at_a_time);
  // Without a way to ask, the answer counts as a refusal.
  if (!shell.message_box) return false;
  MessageBoxOptions options;
  options.title = "Confirm AI destination";
  options.message = destination_confirmation_text(destination);
  options.kind = MessageKind::Warning;
  options.buttons = {"Use This Server", "Cancel"};
  const auto answer = shell.message_box(options);
  // Index 0 is the first entry of `buttons`, so reordering them would reverse the meaning. Cancel
  // and a box that gave no answer both count as no.
  return answer && *answer == 0;
}

}  // namespace mq::ai
