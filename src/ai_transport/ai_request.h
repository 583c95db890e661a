#pragma once
// The records of one AI request between the page and the native side, their
// JSON reading, the validation every request passes first, and the reply
// and error records written back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ai_transport/destination.h"
#include "lib/base/arguments.h"

namespace mq::ai {

enum class Kind { Chat, Critique };
enum class Role { System, User, Assistant };

struct Message {
  Role role = Role::User;
  std::string content;
};

struct RequestOptions {
  std::optional<std::uint32_t> max_output_tokens;
  std::optional<DestinationView> expect;
};

struct AiRequest {
  std::string request_id;
  Kind kind = Kind::Chat;
  std::vector<Message> messages;
  RequestOptions options;
};

struct AiReply {
  std::optional<std::string> text;
  std::optional<std::string> finish_reason;
};

enum class AiErrorKind {
  MissingKey,
  HttpStatus,
  Timeout,
  TooLarge,
  Redirect,
  Cancelled,
  Parse,
  NoDestination,
  DestinationChanged,
  InvalidRequest,
  Network,
  Storage,
};

struct AiError {
  AiErrorKind kind = AiErrorKind::Network;
  std::uint16_t status = 0;  // http_status, redirect
  std::string message;       // http_status, invalid_request, network, storage
  bool key_sent = false;     // http_status

  static AiError of(AiErrorKind kind, std::string message = {}) { return {kind, 0, std::move(message), false}; }
};

using AiResult = std::variant<AiReply, AiError>;

inline constexpr std::size_t kMaxMessages = 64;
inline constexpr std::size_t kContentLimit = 2097152;
inline constexpr std::uint32_t kDefaultOutputBudget = 4096;
inline constexpr std::uint32_t kMaxOutputBudget = 8192;

// The output budget, or the error.
std::variant<std::uint32_t, AiError> validate_ai_request(const AiRequest& request);
bool is_valid_request_id(std::string_view id);

// Reads the argument `key` of the call. `raw_arguments` is the call's JSON
// text, read again to find a field given twice (which a parsed object can no
// longer show). Throws ArgumentError with the command layer's sentence.
AiRequest read_ai_request(const Arguments& args, std::string_view key, std::string_view raw_arguments);

std::string serialize_ai_reply(const AiReply& reply);
std::string serialize_ai_error(const AiError& error);
std::string_view ai_error_kind_name(AiErrorKind kind);

}  // namespace mq::ai
