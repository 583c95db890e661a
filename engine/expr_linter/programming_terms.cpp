/*
 * Independent, stateless tests on a text or a match that look for signs of code, of capitals and
 * of a capitalised title.
 */
#include "engine/expr_linter/programming_terms.h"

#include "engine/lexing/char_class.h"

namespace parsel {

bool text_has_code(Chars source) {
  bool line_start = true;
  for (size_t i = 0; i < source.size(); ++i) {
    const char32_t c = source[i];
    // One backtick anywhere is enough, closed or not.
    if (c == U'`') return true;
    if (line_start && c == U'~' && i + 2 < source.size() && source[i + 1] == U'~' && source[i + 2] == U'~') return true;
    // Stays true through leading spaces, so an indented "~~~" counts while one after other text
    // does not.
    line_start = c == U'\n' || (line_start && c == U' ');
  }
  return false;
}

bool in_capitals(Tokens matched, Chars source) {
  size_t letters = 0;
  for (const Token& t : matched)
    for (char32_t c : token_chars(t, source)) {
      // One small letter decides against the match; digits are passed over, so "A1" has one letter
      // and fails.
      if (is_lowercase(c)) return false;
      letters += is_uppercase(c);
    }
  return letters >= 2;
}

bool in_capitalised_title(Tokens matched, Chars source, Tokens before) {
  const auto capitalised = [&](const Token& t) {
    const Chars w = token_chars(t, source);
    return t.kind.is_word() && !w.empty() && is_uppercase(w[0]);
  };
  if (matched.empty() || !capitalised(matched.front()) || before.size() < 2 || !before.back().kind.is_space() ||
      !capitalised(before[before.size() - 2]))
    return false;
  // "Each Dep is listed": a capital that opens the sentence is no title's.
  for (size_t i = before.size() - 2; i-- > 0;) {
    // The first token seen here is the one before the preceding capitalised word; the first that
    // is not white space decides.
    const Token& t = before[i];
    if (t.kind.is_whitespace()) continue;
    return !(is_sentence_terminator(t) || t.kind.is_newline());
  }
  return false;
}

}  // namespace parsel
