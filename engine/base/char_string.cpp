/*
 * Grows the storage of a word string and compares words with fixed lower-case patterns. The UTF-8
 * comparisons end in one loop that decodes the pattern a character at a time against the word,
 * once a character count has settled the length. The others walk two character spans by the same
 * index. The list forms stop at the first match and give false for an empty list.
 */
#include "engine/base/char_string.h"

#include <algorithm>

#include "common/utf8.h"

namespace parsel {

CharString::CharString(std::string_view utf8) { assign(utf8_to_chars(utf8)); }

void CharString::reserve(uint32_t n) {
  if (n <= capacity_) return;
  // At least doubling keeps repeated push_back cheap: from the 16 inline characters, a request for
  // 17 allocates 32 and a request for 40 allocates 40.
  uint32_t cap = std::max<uint32_t>(n, capacity_ * 2);
  auto* fresh = new char32_t[cap];
  // data() still means the old storage, inline or heap, until heap_ is replaced, so the copy must
  // come before the delete.
  if (size_) std::memcpy(fresh, data(), size_ * sizeof(char32_t));
  delete[] heap_;
  heap_ = fresh;
  capacity_ = cap;
}

bool operator<(const CharString& a, const CharString& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

namespace {
// The word's characters from `from` on equal the pattern's, A-Z of the word
// folded.
bool folded_from_equals(Chars word, size_t from, std::string_view pattern) {
  // i counts bytes of the pattern and k characters of the word, so the two drift apart after a
  // multi-byte character.
  size_t i = 0, k = from;
  while (i < pattern.size()) {
    if (k >= word.size() || fold_word_char(word[k]) != fold_apostrophe(next_scalar(pattern, i))) return false;
    ++k;
  }
  return true;
}
}  // namespace

bool chars_eq_str(Chars word, std::string_view pattern) {
  return count_scalars(pattern) == word.size() && folded_from_equals(word, 0, pattern);
}

bool chars_eq_any_str(Chars word, std::initializer_list<std::string_view> patterns) {
  return chars_eq_any_str(word, std::span<const std::string_view>(patterns.begin(), patterns.size()));
}

bool chars_eq_any_str(Chars word, std::span<const std::string_view> patterns) {
  for (std::string_view p : patterns)
    if (chars_eq_str(word, p)) return true;
  return false;
}

bool chars_eq(Chars word, Chars pattern) {
  if (word.size() != pattern.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (fold_word_char(word[i]) != fold_apostrophe(pattern[i])) return false;
  return true;
}

bool chars_in_str_list(Chars word, std::span<const Chars> patterns) {
  for (Chars p : patterns)
    if (p.size() == word.size() && chars_eq(word, p)) return true;
  return false;
}

bool chars_starts_with_str(Chars word, std::string_view pattern) {
  const size_t n = count_scalars(pattern);
  return word.size() >= n && folded_from_equals(word.subspan(0, n), 0, pattern);
}

bool chars_ends_with_str(Chars word, std::string_view pattern) {
  // Counted in characters, because the word is indexed by character: the two-byte pattern "é"
  // starts the comparison at the word's last character.
  const size_t n = count_scalars(pattern);
  return word.size() >= n && folded_from_equals(word, word.size() - n, pattern);
}

bool chars_ends_with_lowercase(Chars word, Chars pattern) {
  // The size test must come first, or the unsigned subtraction would wrap. An empty pattern
  // matches every word.
  return word.size() >= pattern.size() && chars_eq(word.subspan(word.size() - pattern.size()), pattern);
}

bool chars_match_any_str(Chars word, std::span<const Chars> patterns) {
  for (Chars p : patterns)
    if (chars_ends_with_lowercase(word, p)) return true;
  return false;
}

}  // namespace parsel
