/*
 * Converts between UTF-8 and arrays of characters, and compares such arrays with case and
 * apostrophe forms folded. Folding and normalizing replace one character with exactly one other,
 * so positions stay valid and arrays of different lengths can be rejected before any character is
 * read.
 */
#include "common/chars.h"

namespace parsel {

std::vector<char32_t> utf8_to_chars(std::string_view text) {
  std::vector<char32_t> out;
  // Enough for any input that decodes to at most one character per byte.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    const Utf8Sequence seq = utf8_sequence_at(text, i);
    out.push_back(seq.scalar);
    i += seq.length;
  }
  return out;
}

std::string chars_to_utf8(Chars chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) append_utf8(out, c);
  return out;
}

bool chars_need_normalizing(Chars chars) {
  for (char32_t c : chars)
    if (normalize_typographic_char(c) != c) return true;
  return false;
}

std::vector<char32_t> normalize_chars_copy(Chars chars) {
  std::vector<char32_t> out(chars.size());
  for (size_t i = 0; i < chars.size(); ++i) out[i] = normalize_typographic_char(chars[i]);
  return out;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool chars_eq_ignore_ascii_case(Chars chars, std::string_view ascii) {
  if (chars.size() != ascii.size()) return false;
  // Going through unsigned char keeps a byte of 0x80 or more within 0x80 to 0xFF.
  for (size_t i = 0; i < chars.size(); ++i)
    if (fold_word_char(chars[i]) != fold_word_char(char32_t{static_cast<unsigned char>(ascii[i])})) return false;
  return true;
}

bool chars_eq_ignore_ascii_case(Chars a, Chars b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_word_char(a[i]) != fold_word_char(b[i])) return false;
  return true;
}

std::optional<Chars> strip_prefix_ignore_ascii_case(Chars chars, Chars prefix) {
  if (chars.size() < prefix.size()) return std::nullopt;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (fold_word_char(chars[i]) != fold_word_char(prefix[i])) return std::nullopt;
  // The rest is a view into the caller's characters, not a copy. When the text equals the prefix
  // it is an empty view, which differs from no result.
  return chars.subspan(prefix.size());
}

}  // namespace parsel
