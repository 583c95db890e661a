// UTF-8 bytes: how long each sequence is, whether a text is well formed, and
// its repair. This is the one reader of UTF-8 for the engine, the tagger and
// the native side. An ill-formed part becomes one U+FFFD per maximal subpart
// (the lead byte and the continuation bytes that still fitted), the practice
// Unicode recommends, so every module repairs a text to the same string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace parsel {

struct Utf8Sequence {
  std::size_t length;  // at least 1 while bytes remain
  bool valid;          // a well-formed sequence; otherwise a maximal ill-formed subpart
  char32_t scalar;     // the value of a valid sequence, U+FFFD otherwise
};

// The sequence that starts at s[i] (i < s.size()).
Utf8Sequence utf8_sequence_at(std::string_view s, std::size_t i);

// The first ill-formed place: where the well-formed prefix ends and how long
// the ill-formed part is (none: the text ends inside a sequence).
struct Utf8Problem {
  std::size_t valid_up_to;
  std::optional<std::size_t> error_len;
};
std::optional<Utf8Problem> find_utf8_problem(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

// The text with every ill-formed part replaced by U+FFFD.
std::string utf8_replace_invalid(std::string_view bytes);

// For well-formed text only: the length of the sequence a lead byte starts,
// the scalar at i (advancing i), the number of scalars.
constexpr std::size_t utf8_lead_length(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}
char32_t next_scalar(std::string_view valid_utf8, std::size_t& i);
std::size_t count_scalars(std::string_view valid_utf8);
// The UTF-16 code units of one scalar: two above U+FFFF, else one.
inline std::uint32_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }
// The number of UTF-16 code units (a scalar above U+FFFF counts two), found
// by counting lead bytes. A byte that can never lead a sequence (F5..FF)
// counts one: it is read as the one U+FFFD it becomes.
std::uint64_t utf16_length(std::string_view valid_utf8);

// Encodes one scalar (surrogates and values above U+10FFFF become U+FFFD).
void append_utf8(std::string& out, char32_t c);

}  // namespace parsel
