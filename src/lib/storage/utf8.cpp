/*
 * Words the error for undecodable text and trims white space from both ends of a view, decoding
 * one scalar at a time so that a multi-byte space goes whole.
 */
#include "lib/storage/utf8.h"

#include "lib/storage/os_error.h"

namespace mq::storage {

std::string utf8_problem_message(const parsel::Utf8Problem& p) {
  if (p.error_len)
    return "invalid utf-8 sequence of " + std::to_string(*p.error_len) + " bytes from index " +
           std::to_string(p.valid_up_to);
  return "incomplete utf-8 byte sequence from index " + std::to_string(p.valid_up_to);
}

void require_utf8_detailed(std::string_view bytes) {
  if (auto problem = parsel::find_utf8_problem(bytes)) fail(utf8_problem_message(*problem));
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t i = start;
    if (!is_unicode_white_space(parsel::next_scalar(text, i))) break;
    start = i;
  }
  std::size_t end = text.size();
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, then decodes forward from
  // there: for a trailing U+3000, bytes E3 80 80, begin moves back two places to E3 and all three
  // bytes are cut.
  while (end > start) {
    std::size_t begin = end - 1;
    while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
    std::size_t i = begin;
    if (!is_unicode_white_space(parsel::next_scalar(text, i))) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

}  // namespace mq::storage
