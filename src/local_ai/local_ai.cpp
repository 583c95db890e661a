/*
 * Finds AI servers on this machine by asking a fixed list of loopback ports for their model lists.
 * detect_local_servers starts one request per known server and waits for them all; row_of then
 * turns each answer into a row or drops it, using parse_model_list for the names. Rows keep the
 * order of kKnownServers, whatever order the answers arrive in, and local_servers_json writes them
 * as a JSON array.
 */
#include "local_ai/local_ai.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>

#include "lib/base/http_client.h"
#include "ai_transport/text.h"
#include "ai_transport/transport_test_seam.h"
#include "lib/base/json_writer.h"

namespace mq::local_ai {
namespace {

using nlohmann::json;

// The last value picks both the path probed and the JSON expected: true means /v1/models with
// "data" and "id", false means /api/tags with "models" and "name".
constexpr KnownLocalServer kKnownServers[] = {
    {"Ollama", 11434, false},
    {"LM Studio", 1234, true},
    {"oMLX", 8675, true},
    {"llama.cpp", 8080, true},
};

// Lets the test seam put another port in place of a usual one; a port it does not list is probed
// as it stands.
std::uint16_t probed_port(std::uint16_t usual, const ai::TransportTestSeam& seam) {
  for (const auto& [from, to] : seam.local_ports)
    if (from == usual) return to;
  return usual;
}

std::optional<LocalAiServer> row_of(const KnownLocalServer& known, const std::string& root, const HttpResponse& r) {
  if (r.outcome != HttpResponse::Outcome::Answered) return std::nullopt;
  LocalAiServer row{known.name,
                    root + (known.open_ai_compatible ? "/v1" : ""),
                    known.open_ai_compatible ? "custom" : "ollama",
                    {},
                    false};
  // A refusal still shows that a server is listening, so it gives a row with no models. This must
  // come before the status test below, which would drop it.
  if (r.status == 401 || r.status == 403) {
    row.needs_key = true;
    return row;
  }
  if (r.status < 200 || r.status > 299 || r.past_limit) return std::nullopt;
  const json value = json::parse(r.body, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  auto models = parse_model_list(value, known.open_ai_compatible);
  if (!models) return std::nullopt;
  row.models = std::move(*models);
  return row;
}

}  // namespace

// An empty optional means the answer does not have the shape of a model list, and row_of drops the
// server. An empty vector is a valid answer: the server is reported with no models. Single entries
// that are malformed or have an invalid name are skipped without failing the list.
std::optional<std::vector<std::string>> parse_model_list(const json& value, bool open_ai_compatible) {
  const char* list_key = open_ai_compatible ? "data" : "models";
  const char* item_key = open_ai_compatible ? "id" : "name";
  if (!value.is_object()) return std::nullopt;
  auto list = value.find(list_key);
  if (list == value.end() || !list->is_array()) return std::nullopt;
  std::vector<std::string> names;
  for (const json& item : *list) {
    // Counts the names accepted, not the entries seen, so skipped entries do not use up the limit.
    if (names.size() >= kMaxModels) break;
    if (!item.is_object()) continue;
    auto name = item.find(item_key);
    if (name == item.end() || !name->is_string()) continue;
    const std::string& text = name->get_ref<const std::string&>();
    if (ai::is_valid_model_name(text)) names.push_back(text);
  }
  return names;
}

std::vector<LocalAiServer> detect_local_servers() {
  auto built = HttpClient::build(std::chrono::milliseconds(600));
  auto* client = std::get_if<std::unique_ptr<HttpClient>>(&built);
  // A client that cannot be built gives the same empty result as finding no server.
  if (!client) return {};
  const ai::TransportTestSeam seam = ai::transport_test_seam();
  constexpr std::size_t n = std::size(kKnownServers);

  struct Probes {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<HttpResponse> answers[n];
    std::size_t done = 0;
  };
  // Each callback holds its own share, so the mutex outlives a callback that is still unlocking it
  // when the waiting thread moves on.
  auto probes = std::make_shared<Probes>();
  std::string roots[n];
  for (std::size_t i = 0; i < n; ++i) {
    const KnownLocalServer& known = kKnownServers[i];
    roots[i] = "http://127.0.0.1:" + std::to_string(probed_port(known.port, seam));
    HttpRequest request;
    request.post = false;
    // The probe goes to the server's root, never below the reported base URL.
    request.url = roots[i] + (known.open_ai_compatible ? "/v1/models" : "/api/tags");
    request.body_limit = kModelListLimit;
    request.require_loopback_peer = true;
    request.skip_refusal_body = true;
    ai::reach_test_servers(request);
    (*client)->start(std::move(request), [probes, i](HttpResponse response) {
      std::lock_guard g(probes->mutex);
      probes->answers[i] = std::move(response);
      ++probes->done;
      probes->changed.notify_all();
    });
  }
  {
    std::unique_lock lock(probes->mutex);
    // There is no time limit on this wait: it relies on each request calling back once, failed
    // ones included. It also guarantees that every answer is set before the loop below
    // dereferences it.
    probes->changed.wait(lock, [&] { return probes->done == n; });
  }
  client->reset();
  std::vector<LocalAiServer> rows;
  for (std::size_t i = 0; i < n; ++i)
    if (auto row = row_of(kKnownServers[i], roots[i], *probes->answers[i])) rows.push_back(std::move(*row));
  return rows;
}

std::string local_servers_json(const std::vector<LocalAiServer>& servers) {
  std::string out;
  JsonArray array(out);
  for (const auto& s : servers) {
    JsonObject o(array.item().buffer());
    o.key("name").string(s.name);
    o.key("baseUrl").string(s.base_url);
    o.key("provider").string(s.provider);
    o.key("models").string_list(s.models);
    o.key("needsKey").boolean(s.needs_key);
    o.close();
  }
  array.close();
  return out;
}

}  // namespace mq::local_ai
