/*
 * Carries one AI request from stored settings to a reply or an error. The stored state feeds
 * prepare_ai_exchange, which decides on the key and builds the request; race_ai_exchange sends
 * that and waits for either the answer or the cancel signal. A finished answer goes to
 * interpret_ai_response, which sorts transport failures, status codes and body problems into error
 * kinds. The prepared exchange stays alive through the wait, because its provider and key are
 * needed to read the answer.
 */
#include "ai_transport/transport.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>

#include "ai_transport/providers.h"
#include "ai_transport/transport_test_seam.h"
#include "ai_transport/url.h"
#include "common/utf8.h"

namespace mq::ai {
namespace {

// Needs well-formed UTF-8, since it steps by the length each lead byte announces. Cutting "éa" to
// one scalar keeps two bytes, so no character is split.
std::string first_scalars(const std::string& valid_utf8, std::size_t limit) {
  std::size_t i = 0, count = 0;
  while (i < valid_utf8.size() && count < limit) {
    i += parsel::utf8_lead_length(static_cast<unsigned char>(valid_utf8[i]));
    ++count;
  }
  return valid_utf8.substr(0, i);
}

// A server may echo the request back; the key never reaches an error text.
void redact(std::string& text, const std::string& key) {
  if (key.empty()) return;
  // The search resumes 10 characters on, the length of "[redacted]", so the replacement is not
  // searched again. Otherwise a key such as "red" would match inside it forever.
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 10))
    text.replace(at, key.size(), "[redacted]");
}

}  // namespace

std::variant<StoredState, AiError> read_request_destination(const std::filesystem::path& config_dir,
                                                            const CredentialStore& store, const AiRequest& request) {
  StoredState state;
  try {
    state.destination = read_ai_destination(config_dir);
    if (!state.destination || state.destination->provider == Provider::Disabled)
      return AiError::of(AiErrorKind::NoDestination);
    // Compared before the credential is read, so a page showing outdated settings stops here.
    if (request.options.expect && !(destination_view_of(*state.destination) == *request.options.expect))
      return AiError::of(AiErrorKind::DestinationChanged);
    state.credential = read_ai_credential(store);
  } catch (const std::exception& e) {
    return AiError::of(AiErrorKind::Storage, e.what());
  }
  return state;
}

std::variant<HttpClient*, AiError> shared_ai_http_client() {
  // Built exactly once, even when the first requests arrive together.
  static const auto built = HttpClient::build(std::chrono::seconds(120));
  // The static keeps ownership; callers get a plain pointer they must not delete.
  if (auto* client = std::get_if<std::unique_ptr<HttpClient>>(&built)) return client->get();
  return AiError::of(AiErrorKind::Storage, std::get<std::string>(built));
}

std::variant<PreparedExchange, AiError> prepare_ai_exchange(const Destination& d,
                                                            const std::optional<Credential>& credential,
                                                            const AiRequest& request, std::uint32_t budget) {
  std::optional<std::string> key;
  // A stored key is used only if it is bound to this destination and fits in a header line. One
  // that fails either test is treated as absent, not as an error of its own.
  if (credential && credential_matches(*credential, d) && is_header_safe_key(credential->key)) key = credential->key;
  // Going without a key is accepted for Ollama and for a local destination; any other provider
  // stops here before a request is built.
  if (!key && d.provider != Provider::Ollama && !is_local_destination(d)) return AiError::of(AiErrorKind::MissingKey);
  auto url = ai_endpoint_url(d);
  if (auto* error = std::get_if<AiError>(&url)) return *error;
  PreparedExchange ex;
  ex.provider = d.provider;
  ex.key_sent = key.has_value();
  ex.key = key.value_or("");
  ex.http.post = true;
  ex.http.url = std::get<std::string>(std::move(url));
  ex.http.headers = provider_headers(d.provider, key);
  ex.http.body = build_provider_body(d, request.kind, request.messages, budget);
  ex.http.body_limit = kAnswerLimit;
  const auto parsed = parse_url(d.origin);
  // Anything but https must connect to a loopback peer, so an http origin cannot carry text or key
  // across the network in the clear. An origin that does not parse gets the stricter setting.
  ex.http.require_loopback_peer = !parsed || parsed->scheme != "https";
  return ex;
}

// Checks run from the outside in: transport outcome, status, size, then JSON. An error status is
// therefore reported as such even when its body ran past the limit.
AiResult interpret_ai_response(const PreparedExchange& ex, HttpResponse r) {
  using O = HttpResponse::Outcome;
  switch (r.outcome) {
    case O::TimedOut: return AiError::of(AiErrorKind::Timeout);
    case O::ConnectFailed: return AiError::of(AiErrorKind::Network, "Could not connect to the AI server.");
    case O::Broken:
      return AiError::of(AiErrorKind::Network, "The AI request failed before a complete response arrived.");
    case O::Answered: break;
  }
  if (r.status >= 300 && r.status <= 399) {
    AiError e = AiError::of(AiErrorKind::Redirect);
    e.status = static_cast<std::uint16_t>(r.status);
    return e;
  }
  if (r.status < 200 || r.status > 299) {
    std::string message = parsel::utf8_replace_invalid(r.body);
    // Redaction comes before the cut to 2000 scalars; the other way round, a key straddling the
    // cut would leave its first part in the message.
    redact(message, ex.key);
    AiError e = AiError::of(AiErrorKind::HttpStatus, first_scalars(message, kStatusMessageLimit));
    e.status = static_cast<std::uint16_t>(r.status);
    e.key_sent = ex.key_sent;
    return e;
  }
  if (r.past_limit) return AiError::of(AiErrorKind::TooLarge);
  // With exceptions turned off, malformed JSON yields a discarded value, which the next line turns
  // into a parse error.
  const nlohmann::json answer = nlohmann::json::parse(r.body, nullptr, false);
  if (answer.is_discarded()) return AiError::of(AiErrorKind::Parse);
  return extract_ai_reply(ex.provider, answer);
}

AiResult race_ai_exchange(HttpClient& client, PreparedExchange exchange, CancelSignal& cancel) {
  struct Race {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<HttpResponse> answer;
    bool cancelled = false;
  };
  // Shared ownership lets the callbacks outlive this call: after a cancellation the function
  // returns while the signal still holds its lambda.
  auto race = std::make_shared<Race>();
  // Registered before the check below, because a signal that has already fired runs the lambda at
  // once. A cancel arriving after the check is seen by the wait instead.
  cancel.on_fire([race] {
    std::lock_guard g(race->mutex);
    race->cancelled = true;
    race->changed.notify_all();
  });
  {
    std::lock_guard g(race->mutex);
    if (race->cancelled) return AiError::of(AiErrorKind::Cancelled);  // nothing sent
  }
  // Sends a copy, since `exchange` is still needed to interpret the answer.
  HttpRequest http = exchange.http;
  reach_test_servers(http);
  const std::uint64_t id = client.start(std::move(http), [race](HttpResponse response) {
    std::lock_guard g(race->mutex);
    race->answer = std::move(response);
    race->changed.notify_all();
  });
  std::unique_lock lock(race->mutex);
  // The predicate is tested before sleeping, so an answer or cancel that came before this line is
  // not missed.
  race->changed.wait(lock, [&] { return race->answer || race->cancelled; });
  // When both have arrived the answer wins, and the completed reply is not thrown away.
  if (race->answer) {
    HttpResponse response = std::move(*race->answer);
    lock.unlock();
    return interpret_ai_response(exchange, std::move(response));
  }
  // The lock is released before the abort because the response callback takes the same mutex.
  lock.unlock();
  client.abort(id);
  return AiError::of(AiErrorKind::Cancelled);
}

}  // namespace mq::ai
