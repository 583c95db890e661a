/*
 * Builds commit message text and reads facts back out of it. compose_message lays out the subject
 * and trailers. In the other direction message_lines splits the text, trailer_values picks one
 * key's values from the last paragraph, and the three readers at the end interpret them. The views
 * returned by the splitting functions point into the message, which must outlive them.
 */
#include "lib/storage/commit_message.h"

#include <charconv>

#include "lib/storage/utf8.h"

namespace mq::storage {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes two hex digits in each case, so 0x1B becomes \x1b and 0x07 becomes \x07.
void append_byte_escape(std::string& out, unsigned char byte) {
  out += "\\x";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

}  // namespace

std::string compose_message(std::string_view subject, std::initializer_list<Trailer> trailers) {
  std::string message(subject);
  message += "\n";
  for (const Trailer& trailer : trailers) {
    // The feed comes before each trailer, so the first one completes the empty line after the
    // subject and the last leaves no feed behind. Values go in as they are and must not contain
    // line feeds.
    message += "\n";
    message += trailer.key;
    message += ": ";
    message += trailer.value;
  }
  return message;
}

std::string escape_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape_valid = [&](std::string_view valid) {
    for (std::size_t i = 0; i < valid.size();) {
      const std::size_t start = i;
      const char32_t c = parsel::next_scalar(valid, i);
      if (c == '\n')
        out += "\\n";
      else if (c == '\r')
        out += "\\r";
      else if (c == '\t')
        out += "\\t";
      else if (c < 0x20 || c == 0x7F)
        append_byte_escape(out, static_cast<unsigned char>(c));
      else if (c >= 0x80 && c <= 0x9F) {
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      } else {
        out.append(valid.substr(start, i - start));
      }
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto problem = parsel::find_utf8_problem(text.substr(i));
    // The problem's offset counts from i, so it is shifted back to a position in the whole text.
    const std::size_t valid_end = problem ? i + problem->valid_up_to : text.size();
    escape_valid(text.substr(i, valid_end - i));
    if (!problem) break;
    // Without an error length, all remaining bytes count as undecodable, which also ends the loop.
    const std::size_t bad = problem->error_len ? *problem->error_len : text.size() - valid_end;
    for (std::size_t k = 0; k < bad; ++k) append_byte_escape(out, static_cast<unsigned char>(text[valid_end + k]));
    i = valid_end + bad;
  }
  return out;
}

std::vector<std::string_view> message_lines(std::string_view message) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < message.size()) {
    std::size_t end = message.find('\n', start);
    const bool has_feed = end != std::string_view::npos;
    if (!has_feed) end = message.size();
    std::string_view line = message.substr(start, end - start);
    // Only a carriage return in front of a line feed goes; one at the very end of the text stays.
    if (has_feed && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> trailer_values(std::optional<std::string_view> message, std::string_view key) {
  std::vector<std::string_view> values;
  if (!message) return values;
  std::vector<std::string_view> lines = message_lines(*message);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  // Walks back to the line after the last empty one. For "S", "", "K: v" it stops at 2, the first
  // trailer.
  std::size_t block = lines.size();
  while (block > 0 && !lines[block - 1].empty()) --block;
  // No empty line before the last paragraph: it is the subject's own.
  if (block == 0) return values;
  for (std::size_t k = block; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    // The length test comes first so that both substr calls stay in range. "key: " with nothing
    // after it passes and yields an empty value.
    if (line.size() < key.size() + 2 || line.substr(0, key.size()) != key || line.substr(key.size(), 2) != ": ")
      continue;
    values.push_back(line.substr(key.size() + 2));
  }
  return values;
}

std::int64_t parse_burst_start(std::optional<std::string_view> message, std::int64_t fallback) {
  for (std::string_view rest : trailer_values(message, kBurstStartKey)) {
    // from_chars does not take a plus sign, so it is removed here. "+5" gives 5, while "+-5" is
    // skipped, as it would otherwise read as -5.
    if (!rest.empty() && rest.front() == '+') {
      rest.remove_prefix(1);
      if (!rest.empty() && rest.front() == '-') continue;
    }
    if (rest.empty()) continue;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Refuses overflow and trailing text such as "12x", then tries the next value.
    if (ec != std::errc() || end != rest.data() + rest.size()) continue;
    return value;
  }
  return fallback;
}

bool is_amendable(std::optional<std::string_view> message) {
  // One exact "true" among several values is enough, whatever its position.
  for (std::string_view value : trailer_values(message, kAmendableKey))
    if (value == "true") return true;
  return false;
}

std::optional<std::string> parse_checkpoint_name(std::optional<std::string_view> message) {
  const auto values = trailer_values(message, kCheckpointNameKey);
  if (values.empty()) return std::nullopt;
  return std::string(values.front());
}

}  // namespace mq::storage
