/*
 * Flattens UTF-8 literals, character views and token texts into freshly built character vectors,
 * and also lower-cases and splits text. UTF-8 input is decoded first, then everything is copied
 * through one append helper, so the joined results own their characters and don't depend on the
 * source. The splitter is the exception: it returns views that last only as long as the input
 * text.
 */
#include "engine/linting/kit/text_assembly.h"

#include "engine/case_mapping.h"
#include "engine/fatal_error.h"

namespace parsel {

namespace {
// `chars` must not view `out` itself, since inserting a vector's own range into it is undefined.
void append(CharVec& out, Chars chars) { out.insert(out.end(), chars.begin(), chars.end()); }
}  // namespace

CharVec str_to_chars(std::string_view utf8) { return utf8_to_chars(utf8); }

void vec_extend_chars_from_str(CharVec& out, std::string_view utf8) {
  const CharVec chars = utf8_to_chars(utf8);
  append(out, chars);
}

CharVec join_words_with_spaces(std::span<const CharVec> words) {
  CharVec out;
  for (size_t i = 0; i < words.size(); ++i) {
    // The space goes before each word but the first, so none trails; "a", "", "b" gives two spaces
    // between a and b.
    if (i > 0) out.push_back(U' ');
    append(out, words[i]);
  }
  return out;
}

CharVec concat_two_strs(std::string_view first, std::string_view second) {
  CharVec out = str_to_chars(first);
  vec_extend_chars_from_str(out, second);
  return out;
}

CharVec concat_three_strs(std::string_view first, std::string_view second, std::string_view third) {
  CharVec out = concat_two_strs(first, second);
  vec_extend_chars_from_str(out, third);
  return out;
}

CharVec by_ones_own_suggestions(std::optional<std::string_view> first, Chars second, Chars third) {
  CharVec out;
  if (first) vec_extend_chars_from_str(out, *first);
  append(out, second);
  append(out, third);
  return out;
}

CharVec concat_chars_chars_str(Chars first, Chars second, std::string_view third) {
  CharVec out(first.begin(), first.end());
  append(out, second);
  vec_extend_chars_from_str(out, third);
  return out;
}

CharVec collect_chars_flatten(Chars first, std::string_view second) {
  CharVec out(first.begin(), first.end());
  vec_extend_chars_from_str(out, second);
  return out;
}

CharVec token_run_text(std::initializer_list<Tokens> runs, Chars source) {
  CharVec out;
  for (Tokens run : runs)
    for (const Token& t : run) append(out, token_chars(t, source));
  return out;
}

CharVec token_range_text(Tokens tokens, std::span<const size_t> indices, Chars source) {
  CharVec out;
  for (size_t i : indices) {
    // Index 5 with 3 tokens reports end index 6 and length 3.
    if (i >= tokens.size())
      fatal("range end index " + std::to_string(i + 1) + " out of range for slice of length " +
            std::to_string(tokens.size()));
    append(out, token_chars(tokens[i], source));
  }
  return out;
}

CharVec unicode_lowercase_chars(Chars text) {
  CharVec out;
  out.reserve(text.size());
  // One character may map to several, so the reserved size is only a starting estimate.
  for (char32_t c : text) append(out, char_to_lower_full(c).view());
  return out;
}

std::vector<std::string_view> split_on(std::string_view text, std::string_view separator) {
  // An empty separator would match at `at` forever without advancing.
  if (separator.empty()) return {text};
  std::vector<std::string_view> out;
  size_t at = 0;
  while (true) {
    const size_t found = text.find(separator, at);
    out.push_back(text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at));
    if (found == std::string_view::npos) break;
    // A trailing separator leaves `at` equal to the size, still valid for substr, so "a|" ends
    // with an empty piece.
    at = found + separator.size();
  }
  return out;
}

}  // namespace parsel
