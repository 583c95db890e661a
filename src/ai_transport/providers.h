#pragma once
// The five providers' wire formats: endpoint URL, headers, JSON body for a
// chat and for a critique, and where the reply's text and finish reason are.

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ai_transport/ai_request.h"
#include "ai_transport/destination.h"

namespace mq::ai {

std::variant<std::string, AiError> ai_endpoint_url(const Destination& destination);

// Compact JSON, every object's keys in ascending byte order.
std::string build_provider_body(const Destination& destination, Kind kind, const std::vector<Message>& messages,
                                std::uint32_t budget);

// "name: value" lines in the order they are sent (the user agent is the client's).
std::vector<std::string> provider_headers(Provider provider, const std::optional<std::string>& key);

AiReply extract_ai_reply(Provider provider, const nlohmann::json& answer);

// The schema sent with a critique; Gemini's upper-case form carries the categories.
nlohmann::json critique_schema(bool gemini);

}  // namespace mq::ai
