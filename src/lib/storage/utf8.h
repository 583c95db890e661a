#pragma once
// The storage layer's messages for undecodable text, and Unicode white space.
// The reading of UTF-8 itself is engine/utf8.h.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/utf8.h"

namespace mq::storage {

// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::string utf8_problem_message(const parsel::Utf8Problem& problem);
// Throws StorageError with utf8_problem_message when bytes are not UTF-8.
void require_utf8_detailed(std::string_view bytes);
bool is_unicode_white_space(char32_t c);
// Trims White_Space characters at both ends of valid UTF-8.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace mq::storage
