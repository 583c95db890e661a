// Thin wrappers: read the arguments in the order of their rows, run the
// work on the blocking pool, write the reply.
#include "ai_transport/ai_commands.h"

#include <stdexcept>

#include "ai_transport/ai_request.h"
#include "ai_transport/credential.h"
#include "ai_transport/destination.h"
#include "ai_transport/migration.h"
#include "ai_transport/settings.h"
#include "ai_transport/transport.h"
#include "lib/config/app_context.h"
#include "lib/base/json_writer.h"
#include "lib/base/runtime.h"

namespace mq::ai {
namespace {

// Throws until the application context has been set, so a command that needs the configuration
// directory or the credential store fails before touching either.
std::string app_identifier() {
  const AppContext* ctx = app_context();
  if (!ctx) throw std::runtime_error("The application context is not ready.");
  return ctx->identifier;
}

std::filesystem::path config_dir() { return app_config_dir(app_identifier()); }

Reply reject(const AiError& error) { return Reply::reject_json(serialize_ai_error(error)); }

// The steps run from cheap to costly: the request is validated before storage is read, and it is
// registered for cancelling only once a destination, a credential state and a client are at hand.
// Failures after the arguments are read become a rejection carrying an AiError.
Reply ai_request_command(CommandContext& ctx) {
  const AiRequest request = read_ai_request(ctx.args, "request", ctx.call.arguments);
  arguments_read(ctx.args);
  const auto budget = validate_ai_request(request);
  if (auto* error = std::get_if<AiError>(&budget)) return reject(*error);

  // A variant has to start with some value; this one is replaced by the result of the blocking
  // work or left behind by the return in the catch.
  std::variant<StoredState, AiError> stored = AiError::of(AiErrorKind::Storage);
  try {
    // The lambda captures locals by reference, which holds because run_blocking hands back the
    // lambda's result and so waits for it.
    stored = ctx.runtime.run_blocking([&]() -> std::variant<StoredState, AiError> {
      try {
        const std::string id = app_identifier();
        return read_request_destination(app_config_dir(id), os_credential_store(id), request);
      } catch (const std::exception& e) {
        // Turns a storage failure into a value on the blocking thread, keeping the exception's
        // text for the message.
        return AiError::of(AiErrorKind::Storage, e.what());
      }
    });
  } catch (const std::exception& e) {
    // Reached when run_blocking itself throws, as the work's own standard exceptions have already
    // become values.
    return reject(AiError::of(AiErrorKind::Storage, e.what()));
  }
  if (auto* error = std::get_if<AiError>(&stored)) return reject(*error);
  const StoredState& state = std::get<StoredState>(stored);

  const auto client = shared_ai_http_client();
  if (auto* error = std::get_if<AiError>(&client)) return reject(*error);

  InFlightRequests& registry = InFlightRequests::shared();
  // From here until release_request the id is known to ai_cancel, which runs as a separate command
  // and reaches this exchange through the shared registry.
  auto registered = registry.register_request(request.request_id);
  if (auto* error = std::get_if<AiError>(&registered)) return reject(*error);
  const auto signal = std::get<std::shared_ptr<CancelSignal>>(registered);

  // Both outcomes are gathered in result and not returned at once, so that a failed preparation
  // also passes the release below.
  AiResult result = AiError::of(AiErrorKind::Storage);
  // A state that gets this far must hold a destination, since it is dereferenced here. The budget
  // is the one validation settled on, with the default already filled in.
  auto prepared = prepare_ai_exchange(*state.destination, state.credential, request, std::get<std::uint32_t>(budget));
  if (auto* error = std::get_if<AiError>(&prepared))
    result = *error;
  else
    result = race_ai_exchange(*std::get<HttpClient*>(client), std::get<PreparedExchange>(std::move(prepared)), *signal);
  registry.release_request(request.request_id, signal);

  if (auto* error = std::get_if<AiError>(&result)) return reject(*error);
  return Reply::json(serialize_ai_reply(std::get<AiReply>(result)));
}

// Replies null without telling whether a request with that id was running.
Reply ai_cancel_command(CommandContext& ctx) {
  const std::string id = read_string(ctx.args, "requestId");
  arguments_read(ctx.args);
  InFlightRequests::shared().cancel_request(id);
  return Reply::null();
}

Reply get_ai_destination_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return ctx.runtime.run_blocking([] {
    const auto destination = read_ai_destination(config_dir());
    // Null tells the page that no destination is stored, as opposed to an error.
    if (!destination) return Reply::null();
    return Reply::json(destination_view_json(destination_view_of(*destination)));
  });
}

Reply set_ai_destination_command(CommandContext& ctx) {
  const std::string provider = read_string(ctx.args, "provider");
  const std::string base_url = read_string(ctx.args, "baseUrl");
  const std::string model = read_string(ctx.args, "model");
  arguments_read(ctx.args);
  const ShellOps& shell = ctx.shell;
  return ctx.runtime.run_blocking([&] {
    // The confirmation is a callback, so apply_ai_destination decides when to ask; the boolean it
    // returns is the whole reply.
    const bool applied = apply_ai_destination(config_dir(), provider, base_url, model,
                                              [&](const Destination& d) { return confirm_ai_destination(shell, d); });
    return Reply::json(json_bool(applied));
  });
}

// Answers with a yes or no only; the key itself is not sent to the page.
Reply has_ai_credentials_command(CommandContext& ctx) {
  arguments_read(ctx.args);
  return ctx.runtime.run_blocking([] {
    const std::string id = app_identifier();
    return Reply::json(json_bool(has_matching_credential(app_config_dir(id), os_credential_store(id))));
  });
}

// Unlike in ai_request_command, exceptions are not turned into an AiError here.
Reply set_ai_credentials_command(CommandContext& ctx) {
  const std::string key = read_string(ctx.args, "apiKey");
  arguments_read(ctx.args);
  return ctx.runtime.run_blocking([&] {
    const std::string id = app_identifier();
    store_api_key(app_config_dir(id), os_credential_store(id), key);
    return Reply::null();
  });
}

Reply migrate_ai_config_command(CommandContext& ctx) {
  const std::string provider = read_string(ctx.args, "provider");
  const std::string base_url = read_string(ctx.args, "baseUrl");
  const std::string model = read_string(ctx.args, "model");
  const std::optional<std::string> legacy_key = read_optional_string(ctx.args, "legacyKey");
  arguments_read(ctx.args);
  const ShellOps& shell = ctx.shell;
  return ctx.runtime.run_blocking([&] {
    const std::string id = app_identifier();
    // Keeps an absent legacy key (no value) apart from an empty one. The view points into
    // legacy_key, which stays alive in this frame while the blocking work runs.
    std::optional<std::string_view> key;
    if (legacy_key) key = *legacy_key;
    const bool migrated =
        migrate_legacy_ai_config(app_config_dir(id), os_credential_store(id), provider, base_url, model, key,
                                 [&](const Destination& d) { return confirm_ai_destination(shell, d); });
    return Reply::json(json_bool(migrated));
  });
}

// ai_cancel alone is Sync: it only signals the registry, while the other handlers wait for
// blocking work.
const CommandEntry kAiCommands[] = {
    {"ai_request", CommandMode::Async, ai_request_command},
    {"ai_cancel", CommandMode::Sync, ai_cancel_command},
    {"get_ai_destination", CommandMode::Async, get_ai_destination_command},
    {"set_ai_destination", CommandMode::Async, set_ai_destination_command},
    {"has_ai_credentials", CommandMode::Async, has_ai_credentials_command},
    {"set_ai_credentials", CommandMode::Async, set_ai_credentials_command},
    {"migrate_ai_config", CommandMode::Async, migrate_ai_config_command},
};

}  // namespace

std::span<const CommandEntry> ai_commands() { return kAiCommands; }

}  // namespace mq::ai
