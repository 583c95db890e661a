#pragma once
// The text of history commit messages: a subject line, an empty line, then
// one block of "key: value" trailers. Messages are written and read only
// here, so text in a subject (a document name) can never pose as a trailer.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::storage {

inline constexpr std::string_view kBurstStartKey = "mossquill-Burst-Start";
inline constexpr std::string_view kAmendableKey = "mossquill-Amendable";
inline constexpr std::string_view kCheckpointNameKey = "mossquill-Checkpoint-Name";

struct Trailer {
  std::string_view key;
  std::string value;
};

// subject, "\n\n", then "key: value" lines joined by "\n"; no final line feed.
std::string compose_message(std::string_view subject, std::initializer_list<Trailer> trailers);

// The text on one line: C0 controls and DEL become \n, \r, \t or \xNN, C1
// controls \u0080 to \u009F, undecodable bytes \xNN.
std::string escape_control_characters(std::string_view text);

// Splits at line feeds, dropping a carriage return before each; a final line
// feed starts no empty line.
std::vector<std::string_view> message_lines(std::string_view message);

// The values of `key` in the message's final trailer block (the last
// paragraph, never the first), in order; empty without a message.
std::vector<std::string_view> trailer_values(std::optional<std::string_view> message, std::string_view key);

// The burst start: the first Burst-Start value of the trailer block that is
// a signed decimal (optional sign, digits only); fallback without one.
std::int64_t parse_burst_start(std::optional<std::string_view> message, std::int64_t fallback);
// True when the trailer block holds "mossquill-Amendable: true" exactly.
bool is_amendable(std::optional<std::string_view> message);
// The first Checkpoint-Name value of the trailer block (possibly empty).
std::optional<std::string> parse_checkpoint_name(std::optional<std::string_view> message);

}  // namespace mq::storage
