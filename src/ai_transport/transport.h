#pragma once
// One validated AI request over HTTP: whether the stored key may go along,
// the request of the provider's wire format, and the answer turned into a
// reply or an error.

#include <optional>
#include <string>
#include <variant>

#include "ai_transport/ai_request.h"
#include "ai_transport/credential.h"
#include "ai_transport/destination.h"
#include "lib/base/http_client.h"
#include "ai_transport/in_flight.h"

namespace mq::ai {

inline constexpr std::size_t kAnswerLimit = 4194304;
inline constexpr std::size_t kStatusMessageLimit = 2000;

struct StoredState {
  std::optional<Destination> destination;  // set, and not disabled, when this is not an error
  std::optional<Credential> credential;
};

// Reads the destination, checks it (stored, not switched off, the one the
// page showed when `expect` is given) and only then reads the credential,
// so a key is never fetched for a request that cannot use it. Store and
// file failures become storage errors.
std::variant<StoredState, AiError> read_request_destination(const std::filesystem::path& config_dir,
                                                            const CredentialStore& store, const AiRequest& request);

// The one client of all AI requests, built on first use with a total
// timeout of 120 s; a failed build is kept and reported as storage.
std::variant<HttpClient*, AiError> shared_ai_http_client();

struct PreparedExchange {
  HttpRequest http;
  Provider provider = Provider::Disabled;
  bool key_sent = false;
  std::string key;  // only to keep it out of what the server echoes back
};

// The request to send, or missing_key / no_destination.
std::variant<PreparedExchange, AiError> prepare_ai_exchange(const Destination& destination,
                                                            const std::optional<Credential>& credential,
                                                            const AiRequest& request, std::uint32_t budget);

AiResult interpret_ai_response(const PreparedExchange& exchange, HttpResponse response);

// Sends the exchange on `client` and waits for its answer or the signal,
// whichever comes first; on the signal the exchange is dropped (its
// connection closed) and the result is cancelled.
AiResult race_ai_exchange(HttpClient& client, PreparedExchange exchange, CancelSignal& cancel);

}  // namespace mq::ai
