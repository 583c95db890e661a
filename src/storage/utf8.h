#pragma once
// UTF-8 checks with the messages the page expects for undecodable text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mq::storage {

struct Utf8Problem {
    std::size_t valid_up_to;
    std::optional<std::size_t> error_len;  // none: the text ends inside a sequence
};

std::optional<Utf8Problem> find_utf8_problem(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);
// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::string utf8_problem_message(const Utf8Problem& problem);
// Throws StorageError with utf8_problem_message when bytes are not UTF-8.
void require_utf8_detailed(std::string_view bytes);
// Replaces every undecodable sequence with U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// Decodes one scalar value from valid UTF-8 at i, advancing i.
char32_t next_scalar(std::string_view text, std::size_t& i);
void append_utf8(std::string& out, char32_t c);
std::size_t count_scalars(std::string_view valid_utf8);
bool is_unicode_white_space(char32_t c);
// Trims White_Space characters at both ends of valid UTF-8.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace mq::storage
