/*
 * Builds a word string from UTF-8, grows its storage and orders words by character value, a prefix
 * before the longer word.
 */
#include "engine/char_string.h"

#include <algorithm>

CharString::CharString(std::string_view utf8) { assign(utf8_to_chars(utf8)); }

void CharString::reserve(uint32_t n) {
  if (n <= capacity_) return;
  // At least doubles, so a run of small growths seldom reallocates.
  uint32_t cap = std::max<uint32_t>(n, capacity_ * 2);
  auto* fresh = new char32_t[cap];
  if (size_) std::memcpy(fresh, data(), size_ * sizeof(char32_t));
  delete[] heap_;
  heap_ = fresh;
  capacity_ = cap;
}

bool operator<(const CharString& a, const CharString& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}
