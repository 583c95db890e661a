/*
 * Translates between the program's messages and each provider's HTTP format. For a request, the
 * endpoint URL, headers and JSON body are built separately from the same destination, and the
 * provider value picks the variant in each. The answer goes the other way: fixed JSON pointers
 * pull out the reply text and the finish reason. The functions share no state, so a new provider
 * needs a matching case in every switch here.
 */
#include "ai_transport/providers.h"

#include <nlohmann/json.hpp>

#include "ai_transport/url.h"

namespace mq::ai {
namespace {

using json = nlohmann::json;

const char* role_name(Role role) {
  switch (role) {
    case Role::System: return "system";
    case Role::User: return "user";
    case Role::Assistant: return "assistant";
  }
  // Reached only by a value outside the enumerators; such a message is sent as the user's.
  return "user";
}

// Starts at index `from`, so a caller that sends the leading system message separately passes 1 to
// leave it out. A start at or past the end gives an empty array, not null.
json messages_to_json(const std::vector<Message>& messages, std::size_t from) {
  json out = json::array();
  for (std::size_t i = from; i < messages.size(); ++i)
    out.push_back({{"role", role_name(messages[i].role)}, {"content", messages[i].content}});
  return out;
}

// Only two roles are produced: the assistant becomes "model" and everything else "user", including
// a system message that is not in the leading position.
json messages_to_gemini_contents(const std::vector<Message>& messages, std::size_t from) {
  json out = json::array();
  for (std::size_t i = from; i < messages.size(); ++i)
    out.push_back({{"role", messages[i].role == Role::Assistant ? "model" : "user"},
                   {"parts", json::array({{{"text", messages[i].content}}})}});
  return out;
}

// Returns a pointer into `doc`, valid only while that document lives unchanged. Absence is tested
// first because at() throws on a missing path.
const json* at_pointer(const json& doc, const char* pointer) {
  const json::json_pointer p(pointer);
  if (!doc.contains(p)) return nullptr;
  return &doc.at(p);
}

// A missing path, a value that is not a string and a lookup that throws all give nullopt, so an
// unexpected answer shape never raises an exception from here.
std::optional<std::string> string_at(const json& doc, const char* pointer) {
  const json* v = nullptr;
  try {
    v = at_pointer(doc, pointer);
  } catch (const json::exception&) {
    return std::nullopt;
  }
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

}  // namespace

json critique_schema(bool gemini) {
  const char* object = gemini ? "OBJECT" : "object";
  const char* array = gemini ? "ARRAY" : "array";
  const char* string = gemini ? "STRING" : "string";
  json category = {{"type", string}};
  // The upper-case form limits the category to these four values; the lower-case form accepts any
  // string.
  if (gemini) category["enum"] = {"pacing", "tone", "structure", "repetition"};
  json critique = {
      {"type", object},
      {"properties", {{"category", category}, {"quote", {{"type", string}}}, {"feedback", {{"type", string}}}}},
      {"required", {"category", "quote", "feedback"}}};
  return {{"type", object},
          {"properties", {{"critiques", {{"type", array}, {"items", critique}}}}},
          {"required", {"critiques"}}};
}

// Extends the base path only by what it lacks. For Anthropic, "/proxy/v1/messages" is kept, "/v1"
// becomes "/v1/messages" and an empty base also becomes "/v1/messages". An origin that does not
// parse or has no host is reported as no destination.
std::variant<std::string, AiError> ai_endpoint_url(const Destination& d) {
  const auto no_destination = AiError::of(AiErrorKind::NoDestination);
  const auto url = parse_url(d.origin);
  if (!url || !url->host) return no_destination;
  const std::string origin = url->origin();
  const std::string& base = d.base_path;
  switch (d.provider) {
    case Provider::Disabled: return no_destination;
    case Provider::Anthropic:
      if (base.ends_with("/messages")) return origin + base;
      if (base.ends_with("/v1")) return origin + base + "/messages";
      return origin + base + "/v1/messages";
    case Provider::Openai:
    case Provider::Custom: return origin + base + "/chat/completions";
    case Provider::Ollama: return origin + base + "/api/chat";
    case Provider::Gemini: {
      if (base.ends_with("generateContent")) return origin + base;
      if (url->opaque_path) return no_destination;
      std::vector<std::string> segments = parse_path(base, url->special());
      // An empty last segment, such as a trailing slash leaves, is dropped; otherwise the join
      // below would put a double slash before "models".
      if (!segments.empty() && segments.back().empty()) segments.pop_back();
      segments.push_back("models");
      // Model and method suffix are encoded together as one segment. With the base segment
      // "v1beta" the result is the origin followed by /v1beta/models/ and this segment.
      segments.push_back(encode_path_segment(d.model + ":generateContent", url->special()));
      std::string out = origin;
      for (const auto& s : segments) out += "/" + s;
      return out;
    }
  }
  return no_destination;
}

std::string build_provider_body(const Destination& d, Kind kind, const std::vector<Message>& messages,
                                std::uint32_t budget) {
  // Only a system message in first place is special. Anthropic and Gemini take it in a field of
  // its own, so their conversation starts at index 1; the other providers get the full list from
  // index 0.
  const bool lead_system = !messages.empty() && messages.front().role == Role::System;
  const std::size_t conversation_from = lead_system ? 1 : 0;
  const bool critique = kind == Kind::Critique;
  json body = json::object();  // std::map keys: ascending byte order
  switch (d.provider) {
    case Provider::Anthropic:
      body["model"] = d.model;
      // A critique ignores `budget` and uses a fixed limit; a chat with a budget of 500 sends 500
      // here, a critique 800.
      body["max_tokens"] = critique ? 800u : budget;
      body["messages"] = messages_to_json(messages, conversation_from);
      if (lead_system) body["system"] = messages.front().content;
      break;
    case Provider::Openai:
    case Provider::Custom:
      body["model"] = d.model;
      body["messages"] = messages_to_json(messages, 0);
      if (!critique) {
        body["stream"] = false;
        body["max_tokens"] = budget;
      } else {
        body["max_tokens"] = 1500u;
        // Custom endpoints do not get this field; for them the JSON form of a critique rests on
        // the messages alone.
        if (d.provider == Provider::Openai) body["response_format"] = {{"type", "json_object"}};
      }
      break;
    case Provider::Ollama:
      body["model"] = d.model;
      body["messages"] = messages_to_json(messages, 0);
      body["stream"] = false;
      body["options"] = {{"num_predict", critique ? 800u : budget}};
      if (critique) body["format"] = critique_schema(false);
      break;
    case Provider::Gemini:
      body["contents"] = messages_to_gemini_contents(messages, conversation_from);
      if (lead_system) body["systemInstruction"] = {{"parts", json::array({{{"text", messages.front().content}}})}};
      if (!critique) {
        body["generationConfig"] = {{"maxOutputTokens", budget}};
      } else {
        // This replaces the whole generationConfig, so a Gemini critique carries no output token
        // limit.
        body["generationConfig"] = {{"responseMimeType", "application/json"},
                                    {"responseSchema", critique_schema(true)}};
      }
      break;
    case Provider::Disabled: break;
  }
  // The replace handler turns invalid UTF-8 in a message into U+FFFD; the default handler would
  // throw from dump().
  return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Without a key no authentication header is added at all. The default case sends the bearer form
// for OpenAI, Ollama and custom endpoints.
std::vector<std::string> provider_headers(Provider provider, const std::optional<std::string>& key) {
  std::vector<std::string> headers = {"content-type: application/json"};
  if (provider == Provider::Anthropic) headers.push_back("anthropic-version: 2023-06-01");
  if (key) {
    switch (provider) {
      case Provider::Anthropic: headers.push_back("x-api-key: " + *key); break;
      case Provider::Gemini: headers.push_back("x-goog-api-key: " + *key); break;
      default: headers.push_back("authorization: Bearer " + *key); break;
    }
  }
  return headers;
}

// Text and finish reason are looked up independently, so one may be absent while the other is
// present. The default case reads the OpenAI shape, which custom endpoints share.
AiReply extract_ai_reply(Provider provider, const json& answer) {
  switch (provider) {
    case Provider::Anthropic: return {string_at(answer, "/content/0/text"), string_at(answer, "/stop_reason")};
    case Provider::Ollama: return {string_at(answer, "/message/content"), string_at(answer, "/done_reason")};
    case Provider::Gemini:
      return {string_at(answer, "/candidates/0/content/parts/0/text"), string_at(answer, "/candidates/0/finishReason")};
    default: return {string_at(answer, "/choices/0/message/content"), string_at(answer, "/choices/0/finish_reason")};
  }
}

}  // namespace mq::ai
