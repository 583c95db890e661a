#include "lib/update/https_fetch.h"

#include <chrono>
#include <stdexcept>

#include "lib/base/http_client.h"

namespace mq::update {

namespace {

// An update check comes once a launch: the network and TLS libraries it ran
// are dropped again once its client is gone.
struct ReleaseHttpLibraries {
  ~ReleaseHttpLibraries() { release_http_library_pages(); }
};

}  // namespace

std::vector<std::uint8_t> https_get(const std::string& url, const FetchOptions& options) {
  if (!url.starts_with("https://")) throw std::runtime_error("Update addresses must use HTTPS.");
  const ReleaseHttpLibraries release;
  HttpClientSettings settings;
  settings.total_timeout = std::chrono::seconds(options.timeout_seconds);
  settings.connect_timeout = std::chrono::seconds(20);
  settings.user_agent = "mossquill-updater";
  settings.protocols = "https";
  auto built = HttpClient::build(std::move(settings));
  auto* client = std::get_if<std::unique_ptr<HttpClient>>(&built);
  if (!client) throw std::runtime_error("The update check could not start.");

  HttpRequest request;
  request.post = false;
  request.url = url;
  request.body_limit = options.max_bytes;
  request.ca_file = options.extra_ca_file;
  // Straight into the result: a large download is not held twice.
  std::vector<std::uint8_t> body;
  request.body_sink = [&body](std::string_view bytes) { body.insert(body.end(), bytes.begin(), bytes.end()); };
  const HttpResponse response = (*client)->fetch(std::move(request));
  if (response.past_limit)
    throw std::runtime_error("The update server sent more than the " + std::to_string(options.max_bytes) +
                             "-byte limit.");
  if (response.outcome != HttpResponse::Outcome::Answered)
    throw std::runtime_error("The update server could not be reached: " + response.error);
  if (response.status != 200)
    throw std::runtime_error("The update server answered with status " + std::to_string(response.status) + ".");
  return body;
}

}  // namespace mq::update
