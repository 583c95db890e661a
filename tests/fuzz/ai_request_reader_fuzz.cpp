// libFuzzer target: any bytes as the argument text of `ai_request`. The
// request reader (object and array forms, variants, the duplicate-key scan
// over the raw text, surrogate repair) must end in a request or an argument
// rejection; a request that validates must give every provider a body that
// is valid JSON, and every error record must be valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "ai_transport/ai_request.h"
#include "ai_transport/providers.h"
#include "common/utf8.h"

using namespace parsel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using nlohmann::json;
  const std::string text(reinterpret_cast<const char*>(data), size);
  json payload = json::parse(text, nullptr, false);
  if (payload.is_discarded())
    payload = json::parse(mq::replace_lone_surrogate_escapes(utf8_replace_invalid(text)), nullptr, false);
  const mq::Arguments args{"ai_request", &payload, false};
  mq::ai::AiRequest request;
  try {
    request = mq::ai::read_ai_request(args, "request", text);
  } catch (const mq::ArgumentError&) {
    return 0;
  }
  const auto budget = mq::ai::validate_ai_request(request);
  if (const auto* error = std::get_if<mq::ai::AiError>(&budget)) {
    if (json::parse(mq::ai::serialize_ai_error(*error), nullptr, false).is_discarded()) std::abort();
    return 0;
  }
  using mq::ai::Provider;
  for (Provider p : {Provider::Anthropic, Provider::Openai, Provider::Ollama, Provider::Gemini, Provider::Custom}) {
    const mq::ai::Destination d{p, "https://api.example.test", "/v1", "model"};
    const std::string body =
        mq::ai::build_provider_body(d, request.kind, request.messages, std::get<std::uint32_t>(budget));
    if (json::parse(body, nullptr, false).is_discarded()) std::abort();
  }
  return 0;
}
